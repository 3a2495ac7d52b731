// A scripted stand-in for the relay controller, for tests and benchmarks. It
// opens one end of a pseudo-terminal pair and plays the controller's Forth
// terminal: it echoes every byte (a carriage return as CR LF), answers each
// line with a prompt, and on "RECEIVE FILE" takes an XModem transfer, either
// by handing the line to lrzsz `rx -c` through a socketpair or by playing a
// scripted (often faulty) receiver. Every byte received is appended to the
// record file.
//
// Usage: fake_controller --port PATH [options]; prints "ready" once the port
// is open and runs until SIGTERM.
//
//   --record FILE        append every byte received
//   --reply TEXT         text sent after each line, before the prompt
//   --prompt TEXT        prompt after each line (default "> "; "" for none)
//   --prompt-delay MS    wait before answering a line
//   --split              send answers one byte at a time, 10 ms apart
//   --echo-limit K       after K bytes the device falls silent for good
//   --wrong-echo C       echo '#' in place of the character C
//   --drop-every N       every N-th byte of terminal mode is lost on the line:
//                        neither taken nor echoed
//   --flip-every N       every N-th byte of terminal mode has its lowest bit
//                        flipped on the line: the device takes, records and
//                        echoes the changed byte
//   --flip-byte K        the same for the K-th byte of terminal mode alone;
//                        may be given again
//   --no-reply           echo, but never answer a line
//   --silent             send nothing at all
//   --receive-reply TEXT answer to "RECEIVE FILE" (default "...")
//   --xmodem MODE        rx | silent | nak | badack | cancel | ack | mute
//   --naks N             (ack) NAK the first N sends of every block
//   --noise TEXT         (ack, nak) sent before each block answer
//   --noise-before-c N   N noise bytes before the "C"
//   --extra-c N          N more "C" right after the first
//   --eot-answer MODE    (ack) ack | nak | nakack | cancel | silent; nak answers
//                        every EOT with NAK, nakack only the first
//   --eot-delay MS       answer EOT (ack, cancel) MS after it; with rx, hold
//                        rx's answer to EOT until MS after the EOT
//   --start-delay MS     wait after "RECEIVE FILE" before the receiver starts
//                        (default 400: the sender has taken the "..." by then,
//                        so the "C" is not read with it)
//   --rx-file FILE       where rx stores the file
//   --rx-errors N        rx makes a CRC error every N bytes
//   --damage-send K      (rx) flip a data byte of the K-th block the sender
//                        sends (counting resends); may be given again
//   --chatter TEXT       (ack, nak, mute) printed whenever the line has been
//                        quiet for --chatter-every MS (default 50), as a
//                        device that reboots and reports its state does
//   --xmodem-now         start in XModem mode (no terminal part)
//   --times FILE         write the start and end of the XModem stage (ns)
//   Escapes \r \n \\ are understood in TEXT arguments.

#include "../common/Patience.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

namespace {

volatile std::sig_atomic_t stopping = 0;

void OnSignal(int)
{
    stopping = 1;
}

struct Options
{
    std::string port, record, reply, prompt = "> ", receiveReply = "...", xmodem = "rx", rxFile, times;
    std::string noise, eotAnswer = "ack", chatter;
    std::vector<int> damagedSends;
    std::vector<long> flippedBytes;
    int chatterEvery = 50;
    int eotDelay = 0;
    int promptDelay = 0, echoLimit = -1, wrongEcho = -1, startDelay = 400, rxErrors = 0, naks = 0,
        noiseBeforeC = 0;
    int extraC = 0;
    int dropEvery = 0;
    int flipEvery = 0;
    bool split = false, noReply = false, silent = false, xmodemNow = false;
};

std::string Unescape(const std::string& text)
{
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\\' && i + 1 < text.size()) {
            char c = text[++i];
            out += c == 'r' ? '\r' : c == 'n' ? '\n' : c;
        } else {
            out += text[i];
        }
    }
    return out;
}

long long NowNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

class Controller
{
  public:
    Controller(Options options, int fd) : o_(std::move(options)), fd_(fd)
    {
        if (!o_.record.empty())
            record_ = ::open(o_.record.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    }

    int Run()
    {
        if (o_.xmodemNow)
            Transfer();
        while (!stopping) {
            unsigned char byte;
            int n = ReadByte(byte, 200, false);
            if (n < 0)
                return 0; // the other side went away
            if (n == 0)
                continue;
            Terminal(byte);
        }
        return 0;
    }

  private:
    // 1 byte read, 0 time-out, -1 hang-up. Terminal mode records each byte
    // itself, as the line delivered it.
    int ReadByte(unsigned char& byte, int timeoutMs, bool record = true)
    {
        pollfd p{fd_, POLLIN, 0};
        int ready = ::poll(&p, 1, timeoutMs);
        if (ready <= 0)
            return 0;
        ssize_t n = ::read(fd_, &byte, 1);
        if (n == 1) {
            if (record)
                Record(reinterpret_cast<const char*>(&byte), 1);
            return 1;
        }
        if (n < 0 && (errno == EAGAIN || errno == EINTR))
            return 0;
        // A pty whose other end is closed reports EIO until it is reopened.
        if (n < 0 && errno == EIO) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            return 0;
        }
        return -1;
    }

    void Send(const std::string& text)
    {
        if (o_.silent)
            return;
        if (!o_.split) {
            WriteAll(fd_, text.data(), text.size());
            return;
        }
        for (char c : text) {
            WriteAll(fd_, &c, 1);
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }

    static void WriteAll(int fd, const char* data, std::size_t size)
    {
        while (size > 0) {
            ssize_t n = ::write(fd, data, size);
            if (n > 0) {
                data += n;
                size -= std::size_t(n);
            } else if (n < 0 && errno != EINTR && errno != EAGAIN) {
                return;
            }
        }
    }

    void Record(const char* bytes, std::size_t size)
    {
        if (record_ >= 0)
            WriteAll(record_, bytes, size);
    }

    void Terminal(unsigned char byte)
    {
        ++passed_;
        if ((o_.flipEvery > 0 && passed_ % o_.flipEvery == 0) ||
            std::find(o_.flippedBytes.begin(), o_.flippedBytes.end(), passed_) != o_.flippedBytes.end())
            byte ^= 0x01;
        Record(reinterpret_cast<const char*>(&byte), 1);
        if (o_.dropEvery > 0 && ++arrived_ % o_.dropEvery == 0)
            return;
        ++count_;
        if (o_.echoLimit >= 0 && count_ > o_.echoLimit)
            return;
        if (byte == '\r') {
            // The echo and the answer leave in one write, so the answer is
            // there as soon as the echo is: a sender that waits briefly for
            // the answer after the echo never misses it on a busy machine.
            const std::string echo = "\r\n";
            const std::string line = line_;
            line_.clear();
            if (line == "RECEIVE FILE") {
                Send(echo + o_.receiveReply);
                Transfer();
                return;
            }
            if (o_.noReply) {
                Send(echo);
                return;
            }
            if (o_.promptDelay > 0) {
                Send(echo);
                std::this_thread::sleep_for(std::chrono::milliseconds(o_.promptDelay));
                Send(o_.reply + o_.prompt);
                return;
            }
            Send(echo + o_.reply + o_.prompt);
            return;
        }
        line_ += char(byte);
        Send(std::string(1, o_.wrongEcho == byte ? '#' : char(byte)));
    }

    void Transfer()
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(o_.startDelay));
        const long long start = NowNs();
        if (o_.xmodem == "rx")
            RelayToRx();
        else
            PlayReceiver();
        if (!o_.times.empty()) {
            if (FILE* f = std::fopen(o_.times.c_str(), "w")) {
                std::fprintf(f, "%lld %lld\n", start, NowNs());
                std::fclose(f);
            }
        }
    }

    // A faulty or minimal receiver: "C", then an answer to each block and to
    // EOT as the mode says. Ends at EOT, or after a silence as long as a
    // test waits for anything.
    void PlayReceiver()
    {
        const std::string& mode = o_.xmodem;
        if (mode == "silent")
            return;
        Send(std::string(std::size_t(o_.noiseBeforeC), '?') + std::string(std::size_t(1 + o_.extraC), 'C'));
        if (mode == "cancel") {
            Send("\x18");
            return;
        }
        std::vector<unsigned char> block;
        int sends = 0, eots = 0;
        const auto chatterUntil =
            std::chrono::steady_clock::now() + std::chrono::milliseconds(patience::EventMs);
        while (!stopping) {
            unsigned char byte;
            const bool chatty = !o_.chatter.empty();
            int n = ReadByte(byte, chatty ? o_.chatterEvery : patience::EventMs);
            if (n == 0 && chatty && std::chrono::steady_clock::now() < chatterUntil) {
                Send(o_.chatter);
                continue;
            }
            if (n <= 0)
                return;
            if (block.empty() && byte == 0x04) {
                const std::string& e = o_.eotAnswer;
                ++eots;
                if (mode == "nak" || e == "nak" || (e == "nakack" && eots == 1)) {
                    Send("\x15");
                    continue; // the sender may try again
                }
                if (e == "silent" && !o_.chatter.empty())
                    continue; // keeps printing, never answers
                if (o_.eotDelay > 0)
                    std::this_thread::sleep_for(std::chrono::milliseconds(o_.eotDelay));
                if (e == "cancel")
                    Send("\x18");
                else if (e != "silent")
                    Send("\x06");
                return;
            }
            block.push_back(byte);
            if (block.size() < 133)
                continue;
            block.clear();
            if (mode == "mute")
                continue;
            Send(o_.noise);
            if (mode == "nak") {
                Send("\x15");
            } else if (mode == "badack") {
                Send("\x86"); // an ACK with a flipped bit
            } else if (++sends <= o_.naks) {
                Send("\x15");
            } else {
                sends = 0;
                Send("\x06");
            }
        }
    }

    // Hands the line to lrzsz rx over a socketpair (rx loses its last ACK
    // when it owns a pty) and relays both ways until rx ends.
    void RelayToRx()
    {
        int sv[2];
        if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, sv) != 0)
            return;
        pid_t child = ::fork();
        if (child == 0) {
            ::dup2(sv[1], 0);
            ::dup2(sv[1], 1);
            int null = ::open("/dev/null", O_WRONLY);
            if (null >= 0)
                ::dup2(null, 2);
            // rx refuses paths in its restricted mode: run it in the file's
            // folder with the bare name.
            std::string file = o_.rxFile;
            const std::size_t slash = file.rfind('/');
            if (slash != std::string::npos) {
                if (::chdir(file.substr(0, slash + 1).c_str()) != 0)
                    ::_exit(126);
                file = file.substr(slash + 1);
            }
            std::vector<std::string> args = {"rx", "-c", "-b", "-q", "-y"};
            if (o_.rxErrors > 0) {
                args.push_back("--errors");
                args.push_back(std::to_string(o_.rxErrors));
            }
            args.push_back(file);
            std::vector<char*> argv;
            for (std::string& a : args)
                argv.push_back(a.data());
            argv.push_back(nullptr);
            ::execvp("rx", argv.data());
            ::_exit(127);
        }
        ::close(sv[1]);
        if (child < 0) {
            ::close(sv[0]);
            return;
        }
        std::vector<char> buffer(4096);
        bool exited = false;
        // The sender's stream as blocks: the bytes left of the block being
        // relayed, and when the end of transmission went by.
        std::size_t blockLeft = 0;
        int sends = 0;
        bool damaging = false;
        long long eotAt = -1;
        bool held = false;
        while (!stopping) {
            pollfd p[2] = {{fd_, POLLIN, 0}, {sv[0], POLLIN, 0}};
            int ready = ::poll(p, 2, exited ? 0 : 50);
            if (ready > 0 && (p[0].revents & (POLLIN | POLLHUP | POLLERR))) {
                ssize_t n = ::read(fd_, buffer.data(), buffer.size());
                if (n <= 0 && (p[0].revents & (POLLHUP | POLLERR)))
                    break; // the line was hung up
                if (n > 0) {
                    Record(buffer.data(), std::size_t(n)); // as the sender sent it
                    for (ssize_t i = 0; i < n; ++i) {
                        const auto byte = static_cast<unsigned char>(buffer[std::size_t(i)]);
                        if (blockLeft > 0) {
                            --blockLeft;
                            // The first data byte of a damaged send.
                            if (damaging && blockLeft == 129)
                                buffer[std::size_t(i)] = char(byte ^ 0x20);
                        } else if (byte == 0x01) {
                            blockLeft = 132;
                            ++sends;
                            damaging = std::find(o_.damagedSends.begin(), o_.damagedSends.end(), sends) !=
                                       o_.damagedSends.end();
                        } else if (byte == 0x04 && eotAt < 0) {
                            eotAt = NowNs();
                        }
                    }
                    WriteAll(sv[0], buffer.data(), std::size_t(n));
                }
            }
            if (ready > 0 && (p[1].revents & (POLLIN | POLLHUP))) {
                ssize_t n = ::read(sv[0], buffer.data(), buffer.size());
                if (n > 0 && eotAt >= 0 && !held && o_.eotDelay > 0) {
                    held = true;
                    const long long until = eotAt + o_.eotDelay * 1000000LL;
                    while (NowNs() < until && !stopping)
                        std::this_thread::sleep_for(std::chrono::milliseconds(10));
                }
                if (n > 0)
                    WriteAll(fd_, buffer.data(), std::size_t(n));
                else if (n == 0)
                    break; // rx closed its end
            }
            if (!exited) {
                int status;
                exited = ::waitpid(child, &status, WNOHANG) == child;
            } else if (ready <= 0) {
                break; // rx ended and everything it wrote is relayed
            }
        }
        if (!exited) {
            ::kill(child, SIGTERM);
            ::waitpid(child, nullptr, 0);
        }
        ::close(sv[0]);
    }

    Options o_;
    int fd_;
    int record_ = -1;
    long count_ = 0;
    long arrived_ = 0;
    long passed_ = 0;
    std::string line_;
};

} // namespace

int main(int argc, char** argv)
{
    Options o;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        auto next = [&]() -> std::string {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "missing value for %s\n", a.c_str());
                std::exit(2);
            }
            return argv[++i];
        };
        if (a == "--port")
            o.port = next();
        else if (a == "--record")
            o.record = next();
        else if (a == "--reply")
            o.reply = Unescape(next());
        else if (a == "--prompt")
            o.prompt = Unescape(next());
        else if (a == "--prompt-delay")
            o.promptDelay = std::atoi(next().c_str());
        else if (a == "--split")
            o.split = true;
        else if (a == "--echo-limit")
            o.echoLimit = std::atoi(next().c_str());
        else if (a == "--wrong-echo")
            o.wrongEcho = static_cast<unsigned char>(next()[0]);
        else if (a == "--drop-every")
            o.dropEvery = std::atoi(next().c_str());
        else if (a == "--flip-every")
            o.flipEvery = std::atoi(next().c_str());
        else if (a == "--flip-byte")
            o.flippedBytes.push_back(std::atol(next().c_str()));
        else if (a == "--no-reply")
            o.noReply = true;
        else if (a == "--silent")
            o.silent = true;
        else if (a == "--receive-reply")
            o.receiveReply = Unescape(next());
        else if (a == "--xmodem")
            o.xmodem = next();
        else if (a == "--start-delay")
            o.startDelay = std::atoi(next().c_str());
        else if (a == "--rx-file")
            o.rxFile = next();
        else if (a == "--rx-errors")
            o.rxErrors = std::atoi(next().c_str());
        else if (a == "--xmodem-now")
            o.xmodemNow = true;
        else if (a == "--times")
            o.times = next();
        else if (a == "--naks")
            o.naks = std::atoi(next().c_str());
        else if (a == "--noise")
            o.noise = Unescape(next());
        else if (a == "--noise-before-c")
            o.noiseBeforeC = std::atoi(next().c_str());
        else if (a == "--extra-c")
            o.extraC = std::atoi(next().c_str());
        else if (a == "--eot-answer")
            o.eotAnswer = next();
        else if (a == "--eot-delay")
            o.eotDelay = std::atoi(next().c_str());
        else if (a == "--damage-send")
            o.damagedSends.push_back(std::atoi(next().c_str()));
        else if (a == "--chatter")
            o.chatter = Unescape(next());
        else if (a == "--chatter-every")
            o.chatterEvery = std::atoi(next().c_str());
        else {
            std::fprintf(stderr, "unknown option %s\n", a.c_str());
            return 2;
        }
    }
    if (o.port.empty()) {
        std::fprintf(stderr, "--port is required\n");
        return 2;
    }
    struct sigaction action
    {
    };
    action.sa_handler = OnSignal;
    ::sigaction(SIGTERM, &action, nullptr);
    ::sigaction(SIGINT, &action, nullptr);
    std::signal(SIGPIPE, SIG_IGN);

    int fd = ::open(o.port.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        std::perror(o.port.c_str());
        return 1;
    }
    termios t{};
    if (::tcgetattr(fd, &t) == 0) {
        ::cfmakeraw(&t);
        ::tcsetattr(fd, TCSANOW, &t);
    }
    std::printf("ready\n");
    std::fflush(stdout);
    return Controller(o, fd).Run();
}
