\ Stub of the controller's Forth vocabulary, so that gforth can load a
\ generated program, run INIT and EXEC, and let a test script the inputs,
\ the clock and the timers.
\
\ Stack effects. Flags, variables and timers are addressed by index, from 1
\ up to the pool's size (128 flags, 128 variables, 64 timers); device pins
\ from 0 to 63. An index out of range aborts, so "-1 FLAG!" fails to run.
\   FLAG!  ( x n -- )      flag n := x <> 0        FLAG? ( n -- flag )
\   VAR!   ( x n -- )      variable n := x         VAR?  ( n -- x )
\   DI? DO? RO? ( n -- flag )                      DO! RO! ( x n -- )
\   NOT    ( x -- flag )   true when x is 0
\   TIMER! ( d n "name" -- )  sets timer n to the period d and names the
\          word it runs; immediate and parsing, so ": EXEC ... TIMER! EXEC ;"
\          names the word being defined. A period of 0 stops the timer.
\   STOP   ( -- )          the handler of a stopped timer; does nothing
\   STOPALL ( -- )         stops every timer
\   UTC?   ( -- secs )     the clock, in seconds since 1970-01-01 00:00
\   >UTC   ( sec min hour year month day -- secs )
\   DATE?  ( -- year month day )    TIME? ( -- sec min hour )
\   WDAY?  ( -- wday )     0 = Sunday
\   ." ccc"  appends ccc to the pending text, interpreted or compiled
\   BOOT   ( -- )          takes the pending text as the boot line
\   SMS DIAL PLAY ( -- flag )  take the pending text; answer SEND-OK
\   HOLD   ( -- )          hangs up
\   PRINT  ( col row -- )  takes the pending text
\   BLACK WHITE RED ORANGE YELLOW GREEN BLUE DEEPBLUE VIOLET ( -- )
\   AI? ( n -- d )   POW? BAT? ( -- d )  analog values are double cells,
\          because gforth reads a literal such as 0.50 as a double cell
\   F< F> F= F<= F>= F<> ( d1 d2 -- flag )
\   FORGET ( "name" -- )   parses the name; there is nothing to forget
\
\ Helpers for test scripts:
\   DI-SET ( x n -- )  AI-SET ( d n -- )  CLOCK-SET ( sec min hour year month day -- )
\   FIRE ( n -- )      runs timer n's word once, when the timer is running
\   TIMER-PERIOD ( n -- d )  TIMER-WORD. ( n -- )  prints the word's name
\   TEXT. ( -- )       prints the pending text in brackets and clears it
\   BOOT. ( -- )       prints the boot line in brackets
\   SEND-OK ( -- addr )  the answer of SMS, DIAL and PLAY, true at first

decimal
warnings off

: in-range ( n lo hi -- n ) 2 pick -rot 1+ within 0= abort" index out of range" ;

create flags  129 cells allot  flags 129 cells erase
create vars   129 cells allot  vars 129 cells erase
: flag-addr ( n -- addr ) 1 128 in-range cells flags + ;
: var-addr  ( n -- addr ) 1 128 in-range cells vars + ;
: FLAG! ( x n -- ) flag-addr swap 0<> swap ! ;
: FLAG? ( n -- flag ) flag-addr @ ;
: VAR! ( x n -- ) var-addr ! ;
: VAR? ( n -- x ) var-addr @ ;
: NOT ( x -- flag ) 0= ;

create di-pins 64 cells allot  di-pins 64 cells erase
create do-pins 64 cells allot  do-pins 64 cells erase
create ro-pins 64 cells allot  ro-pins 64 cells erase
create ai-pins 64 2* cells allot  ai-pins 64 2* cells erase
2variable pow-level  2variable bat-level
: pin-addr ( n array -- addr ) swap 0 63 in-range cells + ;
: DI-SET ( x n -- ) di-pins pin-addr swap 0<> swap ! ;
: DI? ( n -- flag ) di-pins pin-addr @ ;
: DO? ( n -- flag ) do-pins pin-addr @ ;
: RO? ( n -- flag ) ro-pins pin-addr @ ;
: DO! ( x n -- ) do-pins pin-addr swap 0<> swap ! ;
: RO! ( x n -- ) ro-pins pin-addr swap 0<> swap ! ;
: ai-addr ( n -- addr ) 0 63 in-range 2* cells ai-pins + ;
: AI-SET ( d n -- ) ai-addr 2! ;
: AI? ( n -- d ) ai-addr 2@ ;
: POW? ( -- d ) pow-level 2@ ;
: BAT? ( -- d ) bat-level 2@ ;
: F<  ( d1 d2 -- flag ) d< ;
: F>  ( d1 d2 -- flag ) 2swap d< ;
: F=  ( d1 d2 -- flag ) d= ;
: F<> ( d1 d2 -- flag ) d= 0= ;
: F<= ( d1 d2 -- flag ) 2swap d< 0= ;
: F>= ( d1 d2 -- flag ) d< 0= ;

\ Timers: a period (double cell, as read) and the name token of the word to run.
create timer-periods 65 2* cells allot  timer-periods 65 2* cells erase
create timer-words   65 cells allot     timer-words 65 cells erase
: timer-index ( n -- n ) 1 64 in-range ;
: STOP ( -- ) ;
: (timer!) ( d n c-addr u -- )
  2dup find-name dup 0= if drop cr type true abort" TIMER! names no word" then
  nip nip swap timer-index >r
  r@ cells timer-words + !
  r> 2* cells timer-periods + 2! ;
: TIMER! ( d n "name" -- )
  parse-name state @ if postpone sliteral postpone (timer!) else (timer!) then ; immediate
: STOPALL ( -- ) timer-periods 65 2* cells erase  timer-words 65 cells erase ;
: TIMER-PERIOD ( n -- d ) timer-index 2* cells timer-periods + 2@ ;
: TIMER-WORD. ( n -- ) timer-index cells timer-words + @ ?dup if name>string type then ;
: FIRE ( n -- )
  dup TIMER-PERIOD d0= if drop exit then
  cells timer-words + @ name>int execute ;

\ The clock, in seconds since 1970-01-01 00:00, and the calendar.
variable clock
: days>civil ( days -- year month day )
  719468 + { z }
  z 146097 / { era }
  z era 146097 * - { doe }
  doe doe 1460 / - doe 36524 / + doe 146096 / - 365 / { yoe }
  doe 365 yoe * yoe 4 / + yoe 100 / - - { doy }
  doy 5 * 2 + 153 / { mp }
  doy mp 153 * 2 + 5 / - 1+ { d }
  mp 10 < if mp 3 + else mp 9 - then { m }
  yoe era 400 * + m 2 <= if 1+ then  m d ;
: civil>days ( year month day -- days )
  { y m d }
  m 2 <= if y 1- to y then
  y 400 / { era }
  y era 400 * - { yoe }
  m 2 > if m 3 - else m 9 + then 153 * 2 + 5 / d + 1- { doy }
  yoe 365 * yoe 4 / + yoe 100 / - doy + { doe }
  era 146097 * doe + 719468 - ;
: >UTC ( sec min hour year month day -- secs )
  civil>days 86400 * swap 3600 * + swap 60 * + + ;
: CLOCK-SET ( sec min hour year month day -- ) >UTC clock ! ;
: UTC? ( -- secs ) clock @ ;
: DATE? ( -- year month day ) clock @ 86400 / days>civil ;
: TIME? ( -- sec min hour ) clock @ 86400 mod  dup 60 mod  swap 60 / dup 60 mod  swap 60 / ;
: WDAY? ( -- wday ) clock @ 86400 / 4 + 7 mod ;

\ Texts: ." appends to the pending text; the words that send a text take it.
create pending 1024 chars allot  variable #pending  0 #pending !
create boot-line 1024 chars allot  variable #boot-line  0 #boot-line !
: +pending ( c-addr u -- )
  dup #pending @ + 1024 > abort" pending text too long"
  tuck pending #pending @ chars + swap chars move  #pending +! ;
: parse-quoted ( "ccc<quote>" -- c-addr u )
  [char] " parse  2dup + dup source + < if c@ [char] " = else drop false then
  0= abort" unterminated string" ;
: ." ( "ccc<quote>" -- )
  parse-quoted state @ if postpone sliteral postpone +pending else +pending then ; immediate
: take-text ( -- ) 0 #pending ! ;
: bracketed ( c-addr u -- ) [char] [ emit type [char] ] emit ;
: TEXT. ( -- ) pending #pending @ bracketed take-text ;
: BOOT ( -- ) pending boot-line #pending @ chars move  #pending @ #boot-line !  take-text ;
: BOOT. ( -- ) boot-line #boot-line @ bracketed ;
variable SEND-OK  true SEND-OK !
: SMS  ( -- flag ) take-text SEND-OK @ ;
: DIAL ( -- flag ) take-text SEND-OK @ ;
: PLAY ( -- flag ) take-text SEND-OK @ ;
: HOLD ( -- ) ;
variable colour
: PRINT ( col row -- ) 2drop take-text ;
: BLACK 0 colour ! ;  : WHITE 1 colour ! ;  : RED 2 colour ! ;
: ORANGE 3 colour ! ;  : YELLOW 4 colour ! ;  : GREEN 5 colour ! ;
: BLUE 6 colour ! ;  : DEEPBLUE 7 colour ! ;  : VIOLET 8 colour ! ;

: FORGET ( "name" -- ) parse-name 2drop ;

warnings on

\ Analog values are the double cells gforth reads: 2.50 is 250, so two
\ values compare right only when both are written with the same number of
\ decimals (the scripts use two, as float constants and AI-SET do).
\
\ Cycle helpers for test scripts:
\   CYCLE ( -- )        runs the program's EXEC once (found when it runs, as the
\                       program comes after this file); aborts when the cycle
\                       leaves anything on the stack
\   CLOCK+ ( secs -- )  moves the clock on
: CYCLE ( -- ) s" EXEC" evaluate depth if .s true abort" stack not empty after a cycle" then ;
: CLOCK+ ( secs -- ) clock +! ;
