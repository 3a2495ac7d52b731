/*
 * Builds the main window's table of translated texts: captions for its menus and actions, hints
 * for the palette and zoom buttons, and keyed texts for the log, the status bar and the dialogs.
 * Each entry is stored under a control name or key, with a list of cells in a fixed language order
 * that starts with English. Three small lambdas and the Cells helper turn UTF-8 literals into
 * these cell lists and pass them to SetCaption, SetHint or SetText on one FormTextTable.
 * MainFormTexts returns that table once every entry has been added.
 */
#include "u_frmMain.h"

#include "FormTextTable.h"

#include <initializer_list>

// Turns a brace list of UTF-8 literals into a QStringList in the same order. That order is the
// column order of the table's languages, so the n-th literal becomes the cell of the n-th
// language. An empty brace list gives an empty list.
static QStringList Cells(std::initializer_list<const char*> cells)
{
    // Built up locally and returned by value, so each call gets a list of its own.
    QStringList texts;
    // fromUtf8 is needed because the Ukrainian, Polish and Russian cells hold non-ASCII
    // characters, which a Latin-1 conversion would garble. A list shorter than four simply leaves
    // the trailing languages without a cell.
    for (const char* cell : cells)
        texts << QString::fromUtf8(cell);
    return texts;
}

// The main window's own text table: captions of its menus and actions and
// its keyed texts.
FormTextTable MainFormTexts()
{
    // The table is named after the form's class. The same string is used below as the key of the
    // window's own caption.
    FormTextTable t(QStringLiteral("TfrmMain"));
    // Cells: English, Ukrainian, Polish, Russian; a missing cell shows the
    // English text.
    auto caption = [&t](const char* name, std::initializer_list<const char*> cells) {
        // Control names are plain ASCII, so QLatin1String is enough for the key, while the cells
        // go through Cells for their UTF-8 text. The lambda captures t by reference, so every call
        // adds to the one table that is returned.
        t.SetCaption(QLatin1String(name), Cells(cells));
    };
    // The window's title is given as a single cell, so every language shows this same text.
    caption("TfrmMain", {"Kolvane"});
    // Where two languages use the same word, as here, the cells are still written out one by one
    // so that each language column holds an entry of its own.
    caption("mnuFile", {"File", "Файл", "Plik", "Файл"});
    caption("mnuEdit", {"Edit", "Правка", "Edycja", "Правка"});
    caption("mnuView", {"View", "Вигляд", "Widok", "Вид"});
    caption("mnuCommunication", {"Communication", "Зв’язок", "Komunikacja", "Связь"});
    // The English and Polish cells coincide here, and so do the Ukrainian and Russian cells.
    caption("mnuPort", {"Port", "Порт", "Port", "Порт"});
    caption("mnuHelp", {"Help", "Довідка", "Pomoc", "Справка"});
    caption("actNewScheme", {"New...", "Створити...", "Nowy...", "Создать..."});
    caption("actOpenScheme", {"Open", "Відкрити", "Otwórz", "Открыть"});
    caption("actSaveScheme", {"Save", "Зберегти", "Zapisz", "Сохранить"});
    caption("actSaveAsScheme", {"Save As...", "Зберегти як...", "Zapisz jako...", "Сохранить как..."});
    // Split over two lines only for width; like the others, this entry has four cells.
    caption("actSchemeOptions",
            {"Scheme options...", "Параметри схеми...", "Opcje schematu...", "Параметры схемы..."});
    caption("actClosePage", {"Close", "Закрити", "Zamknij", "Закрыть"});
    caption("actCloseAll", {"Close All", "Закрити всі", "Zamknij wszystkie", "Закрыть все"});
    caption("actExit", {"Exit", "Вихід", "Zakończ", "Выход"});
    // In Qt the ampersand marks a mnemonic: the letter after it is underlined and becomes the Alt
    // shortcut. Each translation therefore puts the marker before a letter of its own word (Д, D,
    // П). Among the captions here, only this one carries a marker.
    caption("actPrint", {"&Print...", "&Друк...", "&Drukuj...", "&Печать..."});
    caption("actUndo", {"Undo", "Скасувати", "Cofnij", "Отменить"});
    caption("actRedo", {"Redo", "Повторити", "Ponów", "Повторить"});
    caption("actEditDevice", {"Edit Device Config...", "Змінити конфігурацію пристроїв...",
                              "Edytuj konfigurację urządzeń...", "Изменить конфигурацию устройств..."});
    // "Forth" is left untranslated in every cell, as a proper name.
    caption("actGetForthCode",
            {"Show forth code", "Показати код Forth", "Pokaż kod Forth", "Показать код Forth"});
    caption("actOpenPort", {"Open port", "Відкрити порт", "Otwórz port", "Открыть порт"});
    caption("actClosePort", {"Close port", "Закрити порт", "Zamknij port", "Закрыть порт"});
    caption("actChangePortSettings", {"Change port settings", "Змінити параметри порту",
                                      "Zmień ustawienia portu", "Изменить параметры порта"});
    caption("actTransfer", {"Transfer code to device", "Передати код у пристрій",
                            "Prześlij kod do urządzenia", "Передать код в устройство"});
    // The XModem variant repeats the plain transfer caption with the protocol name in parentheses.
    // That suffix is the same in all four cells.
    caption("actXModemTransfer",
            {"Transfer code to device (XModem)", "Передати код у пристрій (XModem)",
             "Prześlij kod do urządzenia (XModem)", "Передать код в устройство (XModem)"});
    caption("actAbout", {"About...", "Про програму...", "O programie...", "О программе..."});
    // Like the other captions, these entries are keyed by the control name as it stands.
    caption("mnuCopy", {"Copy", "Копіювати", "Kopiuj", "Копировать"});
    caption("mnuPaste", {"Paste", "Вставити", "Wklej", "Вставить"});
    // The palette's hints; the buttons' captions are the element class names
    // and are never translated.
    auto hint = [&t](const char* name, std::initializer_list<const char*> cells) {
        // Has the same shape as the caption lambda, but the cells go to SetHint instead of
        // SetCaption.
        t.SetHint(QLatin1String(name), Cells(cells));
    };
    hint("btnMakeContact", {"Make contact", "Замикаючий контакт", "Styk zwierny", "Замыкающий контакт"});
    hint("btnBreakContact",
         {"Break contact", "Розмикаючий контакт", "Styk rozwierny", "Размыкающий контакт"});
    hint("btnAnalogContact",
         {"Analog contact", "Аналоговий контакт", "Styk analogowy", "Аналоговый контакт"});
    hint("btnPositiveTransition",
         {"Positive transition", "Позитивний перехід", "Zbocze narastające", "Положительный переход"});
    hint("btnNegativeTransition",
         {"Negative transition", "Негативний перехід", "Zbocze opadające", "Отрицательный переход"});
    hint("btnConstant", {"Constant", "Константа", "Stała", "Константа"});
    hint("btnRelayCoil", {"Relay coil", "Котушка реле", "Cewka przekaźnika", "Катушка реле"});
    hint("btnCellSMS", {"Cell SMS", "Стільниковий SMS", "SMS komórkowy", "Сотовый SMS"});
    hint("btnCellVoice", {"Cell voice", "Голосовий виклик", "Połączenie głosowe", "Голосовой вызов"});
    hint("btnTimeOnDelay",
         {"Time On Delay", "Затримка ввімкнення", "Opóźnienie załączenia", "Задержка включения"});
    // Only the English cell is given for this hint, unlike its Time On Delay neighbour, so every
    // language shows the English words.
    hint("btnTimeOffDelay", {"Time Off Delay"});
    hint("btnPulseCounter",
         {"Pulse counter", "Лічильник імпульсів", "Licznik impulsów", "Счётчик импульсов"});
    hint("btnTimeCounter", {"Time counter", "Лічильник часу", "Licznik czasu", "Счётчик времени"});
    hint("btnDigitalComparator",
         {"Digital comparator", "Цифровий компаратор", "Komparator cyfrowy", "Цифровой компаратор"});
    hint("btnAnalogComparator",
         {"Analog comparator", "Аналоговий компаратор", "Komparator analogowy", "Аналоговый компаратор"});
    hint("btnTimeComparator",
         {"Time comparator", "Компаратор часу", "Komparator czasu", "Компаратор времени"});
    // This hint also has only its English cell.
    hint("btnDisplay", {"Display"});
    // This entry sits among the hints but goes through the caption lambda, so it is stored as a
    // caption like the menu entries above.
    caption("mnuDelete", {"Delete", "Видалити", "Usuń", "Удалить"});
    // Stores a keyed text with only an English cell. The braces build a one-element list directly,
    // without going through Cells.
    auto text = [&t](const char* key, const char* english) {
        t.SetText(QLatin1String(key), {QString::fromUtf8(english)});
    };
    // Stores a keyed text with cells for the languages, converted through Cells like the captions
    // and hints.
    auto texts = [&t](const char* key, std::initializer_list<const char*> cells) {
        t.SetText(QLatin1String(key), Cells(cells));
    };
    // The log lines stay English.
    text("IDS_0", "Application started");
    // The start and close log lines both go through the English-only lambda.
    text("IDS_1", "Application close");
    // From here on, most keyed texts have all four cells. IDS_2 describes a step in progress;
    // IDS_4 and IDS_7 describe how that step can fail.
    texts("IDS_2", {"Loading devices list...", "Завантаження списку пристроїв...",
                    "Wczytywanie listy urządzeń...", "Загрузка списка устройств..."});
    // This text is phrased as a question in every language, so whoever shows it must offer an
    // answer.
    texts("IDS_3",
          {"Diagram is not saved. Do you want to save it now?", "Схему не збережено. Зберегти її зараз?",
           "Schemat nie jest zapisany. Czy zapisać go teraz?", "Схема не сохранена. Сохранить её сейчас?"});
    texts("IDS_4", {"Loading devices list failed.", "Не вдалося завантажити список пристроїв.",
                    "Nie udało się wczytać listy urządzeń.", "Не удалось загрузить список устройств."});
    texts("IDS_5", {"New diagram created.", "Створено нову схему.", "Utworzono nowy schemat.",
                    "Создана новая схема."});
    texts("IDS_6", {"Creating new diagram cancelled.", "Створення нової схеми скасовано.",
                    "Anulowano tworzenie nowego schematu.", "Создание новой схемы отменено."});
    // This is the timeout variant of IDS_4 for the same device list. Every cell keeps the same
    // split between the failure and its cause.
    texts("IDS_7", {"Loading devices list failed because of time out.",
                    "Не вдалося завантажити список пристроїв: минув час очікування.",
                    "Nie udało się wczytać listy urządzeń: upłynął limit czasu.",
                    "Не удалось загрузить список устройств: истекло время ожидания."});
    texts("IDS_8", {"Loading diagram file content failed because of time out.",
                    "Не вдалося прочитати файл схеми: минув час очікування.",
                    "Nie udało się wczytać zawartości pliku schematu: upłynął limit czasu.",
                    "Не удалось прочитать файл схемы: истекло время ожидания."});
    // The port texts come in pairs: IDS_9 while opening, then IDS_10 or IDS_11; IDS_13 while
    // closing, then IDS_12.
    texts("IDS_9", {"Opening port...", "Відкриття порту...", "Otwieranie portu...", "Открытие порта..."});
    texts("IDS_10", {"Port is opened.", "Порт відкрито.", "Port jest otwarty.", "Порт открыт."});
    texts("IDS_11", {"Port isn't opened. There can be other program uses the chosen port.",
                     "Порт не відкрито. Можливо, вибраний порт використовує інша програма.",
                     "Port nie został otwarty. Możliwe, że wybrany port jest używany przez inny program.",
                     "Порт не открыт. Возможно, выбранный порт использует другая программа."});
    // Closing a port has a result text of its own, separate from the progress text IDS_13.
    texts("IDS_12", {"Port is closed.", "Порт закрито.", "Port jest zamknięty.", "Порт закрыт."});
    texts("IDS_13", {"Closing port...", "Закриття порту...", "Zamykanie portu...", "Закрытие порта..."});
    // IDS_14 and IDS_15 pair up in the same way for a change of settings; the result text keeps
    // its ellipsis in every cell.
    texts("IDS_14", {"Changing port settings...", "Зміна параметрів порту...", "Zmiana ustawień portu...",
                     "Изменение параметров порта..."});
    texts("IDS_15", {"Port settings changed...", "Параметри порту змінено...",
                     "Ustawienia portu zmienione...", "Параметры порта изменены..."});
    // IDS_16 describes the step in progress, IDS_17 its timeout failure and IDS_19 its success.
    texts("IDS_16", {"Loading port settings...", "Завантаження параметрів порту...",
                     "Wczytywanie ustawień portu...", "Загрузка параметров порта..."});
    texts("IDS_17", {"Loading port settings failed because of time out.",
                     "Не вдалося завантажити параметри порту: минув час очікування.",
                     "Nie udało się wczytać ustawień portu: upłynął limit czasu.",
                     "Не удалось загрузить параметры порта: истекло время ожидания."});
    // Another question, about checking the Forth code before a transfer.
    texts("IDS_18",
          {"Do you wish to check forth code before transfer?", "Перевірити код Forth перед передаванням?",
           "Czy sprawdzić kod Forth przed przesłaniem?", "Проверить код Forth перед передачей?"});
    // This is the success text for loading the port settings that IDS_16 announces.
    texts("IDS_19", {"Port settings loaded.", "Параметри порту завантажено.", "Wczytano ustawienia portu.",
                     "Параметры порта загружены."});
    // This question covers the case where a Forth code window already exists at transfer time.
    texts("IDS_20",
          {"The window with forth code already exist. Do you wish to regenerate code before transfer?",
           "Вікно з кодом Forth уже відкрито. Створити код заново перед передаванням?",
           "Okno z kodem Forth jest już otwarte. Czy wygenerować kod ponownie przed przesłaniem?",
           "Окно с кодом Forth уже открыто. Создать код заново перед передачей?"});
    // Every cell ends with a space, so text appended right after it stays separate from the word.
    // The cells differ only in script.
    texts("IDS_21", {"Port ", "Порт ", "Port ", "Порт "});
    // This reads as a title-like phrase with no final period, unlike the sentences around it.
    texts("IDS_22", {"Device programming", "Програмування пристрою", "Programowanie urządzenia",
                     "Программирование устройства"});
    // The \r\n inside the literal breaks the message into two lines: the statement first, then the
    // question.
    texts("IDS_25", {"Communication session finished.\r\nDo you want to see communication log?",
                     "Сеанс зв’язку завершено.\r\nПоказати журнал зв’язку?",
                     "Sesja komunikacji zakończona.\r\nCzy pokazać dziennik komunikacji?",
                     "Сеанс связи завершён.\r\nПоказать журнал связи?"});
    // Ends with a colon and a space, so a file name can be appended directly in every language.
    texts("IDS_26", {"There is no file with name: ", "Немає файлу з назвою: ", "Nie ma pliku o nazwie: ",
                     "Нет файла с именем: "});
    // What the status bar says after a diagram was opened or saved.
    texts("DiagramOpened", {"Diagram opened.", "Схему відкрито.", "Otwarto schemat.", "Схема открыта."});
    // Has the same shape as DiagramOpened: one short sentence, with no placeholder.
    texts("DiagramSaved", {"Diagram saved.", "Схему збережено.", "Zapisano schemat.", "Схема сохранена."});
    // ... and after an edit, undo or redo, or changed scheme options.
    texts("DiagramChanged", {"Diagram changed.", "Схему змінено.", "Zmieniono schemat.", "Схема изменена."});
    // Save As onto the file of another page: the file's name and that page's
    // caption.
    texts("SaveAsOpenElsewhere",
          {"The diagram was not saved as %s: that file is open on the tab \"%s\". Close that tab first, or "
           "save under another name.",
           "Схему не збережено як %s: цей файл відкрито на вкладці \"%s\". Спочатку закрийте ту вкладку або "
           "збережіть під іншою назвою.",
           "Schematu nie zapisano jako %s: ten plik jest otwarty na karcie \"%s\". Najpierw zamknij tę kartę "
           "albo zapisz pod inną nazwą.",
           "Схема не сохранена как %s: этот файл открыт на вкладке \"%s\". Сначала закройте ту вкладку или "
           "сохраните под другим именем."});
    // Print to a file with the file's name left empty.
    texts("PrintFileNameEmpty",
          {"Enter the name of the file to print to.", "Введіть назву файлу, до якого друкувати.",
           "Wpisz nazwę pliku, do którego drukować.", "Введите имя файла, в который печатать."});
    // Why a port did not open, after IDS_11; and the Port menu's entry for a
    // device the system does not list (a pseudo-terminal).
    texts("PortNoDevice", {"Reason: there is no device %s.", "Причина: немає пристрою %s.",
                           "Przyczyna: nie ma urządzenia %s.", "Причина: нет устройства %s."});
    // PortNoPermission takes one %s, the port. PortNoPermissionGroup below adds a second %s for
    // the group.
    texts("PortNoPermission", {"Reason: permission denied for %s.", "Причина: немає доступу до %s.",
                               "Przyczyna: brak uprawnień do %s.", "Причина: нет доступа к %s."});
    // The compiler joins adjacent string literals into one cell, so the trailing spaces at each
    // break ("device ", "urządzenie ") are what keep the words apart. The port comes first and the
    // group second in all four cells, so one argument list fits every language.
    texts("PortNoPermissionGroup",
          {"Reason: permission denied for %s. The user must be a member of the group \"%s\", which owns the "
           "device "
           "(and log in again after joining it).",
           "Причина: немає доступу до %s. Користувач має входити до групи \"%s\", якій належить пристрій "
           "(і увійти в систему знову після вступу до неї).",
           "Przyczyna: brak uprawnień do %s. Użytkownik musi należeć do grupy \"%s\", do której należy "
           "urządzenie "
           "(i zalogować się ponownie po dołączeniu do niej).",
           "Причина: нет доступа к %s. Пользователь должен входить в группу \"%s\", которой принадлежит "
           "устройство "
           "(и войти в систему заново после вступления в неё)."});
    // Has one placeholder, the port, after the same "Reason:" prefix as its neighbours.
    texts("PortBusy", {"Reason: %s is busy or locked by another program.",
                       "Причина: %s зайнятий або заблокований іншою програмою.",
                       "Przyczyna: %s jest zajęty lub zablokowany przez inny program.",
                       "Причина: %s занят или заблокирован другой программой."});
    // Also has one %s for the port.
    texts("PortNotSerial", {"Reason: %s is not a serial device.", "Причина: %s не є послідовним пристроєм.",
                            "Przyczyna: %s nie jest urządzeniem szeregowym.",
                            "Причина: %s не является последовательным устройством."});
    // Has two %s placeholders and no other words besides the prefix. They stand in the same order
    // in every cell, so the same arguments serve each language.
    texts("PortOtherFailure",
          {"Reason: %s: %s.", "Причина: %s: %s.", "Przyczyna: %s: %s.", "Причина: %s: %s."});
    // This is the menu entry that the texts below follow, with a prompt and a rejection message.
    texts("PortOther", {"Other port...", "Інший порт...", "Inny port...", "Другой порт..."});
    // The device paths in the prompt are examples and stay the same in every translation.
    texts("PortOtherPrompt", {"Device file of the port (such as /dev/ttyUSB0 or /dev/pts/3):",
                              "Файл пристрою порту (наприклад, /dev/ttyUSB0 або /dev/pts/3):",
                              "Plik urządzenia portu (np. /dev/ttyUSB0 lub /dev/pts/3):",
                              "Файл устройства порта (например, /dev/ttyUSB0 или /dev/pts/3):"});
    // The %s is wrapped in quotes in every cell, so an empty or space-padded entry still shows
    // where it begins and ends.
    texts("PortOtherInvalid",
          {"\"%s\" is not the path of a device file.", "\"%s\" не є шляхом до файлу пристрою.",
           "\"%s\" nie jest ścieżką pliku urządzenia.", "\"%s\" не является путём к файлу устройства."});
    // A transfer to the device: why a terminal-mode transfer stopped, what
    // the window says then, what the status bar says at the end, and what
    // the port commands and quitting say while one runs.
    texts("TransferNoEcho",
          {"The device did not echo a character sent to it: it has fallen silent, or bytes were lost on the "
           "line.",
           "Пристрій не повернув відлуння надісланого символу: він замовк, або на лінії загубилися байти.",
           "Urządzenie nie odesłało echa wysłanego znaku: zamilkło albo na linii zgubiły się bajty.",
           "Устройство не вернуло эхо отправленного символа: оно замолчало, или на линии потерялись байты."});
    // Has two placeholders, the character sent and then the one that came back. Every cell keeps
    // that order.
    texts("TransferWrongEcho",
          {"The echo differs from the character sent: %s was sent, %s came back. A byte was changed on the "
           "line.",
           "Відлуння відрізняється від надісланого символу: надіслано %s, повернулося %s. На лінії змінився "
           "байт.",
           "Echo różni się od wysłanego znaku: wysłano %s, wróciło %s. Na linii zmienił się bajt.",
           "Эхо отличается от отправленного символа: отправлено %s, вернулось %s. На линии изменился байт."});
    // The hex byte values are written out the same way in every cell; only one %s follows, for
    // what came back.
    texts(
        "TransferWrongEchoOfCr",
        {"The answer to the end of the line differs from CR LF (0x0D 0x0A): %s came back. A byte was "
         "changed on the line.",
         "Відповідь на кінець рядка відрізняється від CR LF (0x0D 0x0A): повернулося %s. На лінії змінився "
         "байт.",
         "Odpowiedź na koniec wiersza różni się od CR LF (0x0D 0x0A): wróciło %s. Na linii zmienił się bajt.",
         "Ответ на конец строки отличается от CR LF (0x0D 0x0A): вернулось %s. На линии изменился байт."});
    // This and the texts just above are complete sentences that fit the reason %s of
    // TransferStoppedAt and TransferStopped below.
    texts("TransferNoAnswer", {"The device did not answer the line: nothing came back after it.",
                               "Пристрій не відповів на рядок: після нього нічого не надійшло.",
                               "Urządzenie nie odpowiedziało na wiersz: po nim nic nie nadeszło.",
                               "Устройство не ответило на строку: после неё ничего не пришло."});
    // Covers a transfer stopped on request rather than by a fault on the line.
    texts("TransferStoppedByRequest", {"The transfer was stopped.", "Передавання зупинено.",
                                       "Przesyłanie zostało zatrzymane.", "Передача остановлена."});
    // Has no placeholder and names the terminal programmer as failing as a whole.
    texts("TransferFailure",
          {"The terminal programmer failed.", "Помилка програматора в режимі терміналу.",
           "Błąd programatora w trybie terminala.", "Ошибка программатора в режиме терминала."});
    // The placeholders are %d (the line), %d (the count of lines), %s (that line, in quotes) and
    // %s (a reason on its own line), in that order in all four cells. \r\n splits the message into
    // the stop, the reason, what the controller holds and the closing question.
    texts("TransferStoppedAt",
          {"The transfer stopped before its last line, at line %d of %d: \"%s\"\r\n%s\r\nThe controller "
           "holds only part of the program.\r\nDo you want to see communication log?",
           "Передавання зупинилося до останнього рядка, на рядку %d з %d: \"%s\"\r\n%s\r\nКонтролер "
           "містить лише частину програми.\r\nПоказати журнал зв’язку?",
           "Przesyłanie zatrzymało się przed ostatnim wierszem, na wierszu %d z %d: \"%s\"\r\n%s\r\n"
           "Sterownik zawiera tylko część programu.\r\nCzy pokazać dziennik komunikacji?",
           "Передача остановилась до последней строки, на строке %d из %d: \"%s\"\r\n%s\r\nКонтроллер "
           "содержит лишь часть программы.\r\nПоказать журнал связи?"});
    // The same message as TransferStoppedAt but without the position, so only the reason %s
    // remains.
    texts("TransferStopped",
          {"The transfer stopped before its last line.\r\n%s\r\nThe controller holds only part of the "
           "program.\r\nDo you want to see communication log?",
           "Передавання зупинилося до останнього рядка.\r\n%s\r\nКонтролер містить лише частину "
           "програми.\r\nПоказати журнал зв’язку?",
           "Przesyłanie zatrzymało się przed ostatnim wierszem.\r\n%s\r\nSterownik zawiera tylko część "
           "programu.\r\nCzy pokazać dziennik komunikacji?",
           "Передача остановилась до последней строки.\r\n%s\r\nКонтроллер содержит лишь часть "
           "программы.\r\nПоказать журнал связи?"});
    // An XModem transfer that broke off: where typing the lines before the
    // file stopped, and what the controller holds after any failure once
    // those lines began to go.
    texts("XModemTypingStoppedAt",
          {"Typing in terminal mode stopped at line %d of %d, before the file was sent: \"%s\"",
           "Введення в режимі терміналу зупинилося на рядку %d з %d, до надсилання файлу: \"%s\"",
           "Wpisywanie w trybie terminala zatrzymało się na wierszu %d z %d, przed wysłaniem pliku: \"%s\"",
           "Ввод в режиме терминала остановился на строке %d из %d, до отправки файла: \"%s\""});
    // This is the sentence that also closes TransferStoppedAt and TransferStopped, given here on
    // its own.
    texts("TransferPartOfProgram",
          {"The controller holds only part of the program.", "Контролер містить лише частину програми.",
           "Sterownik zawiera tylko część programu.", "Контроллер содержит лишь часть программы."});
    // Its wording sets it apart from IDS_22, which carries no "finished".
    texts("ProgrammingFinished",
          {"Device programming finished.", "Програмування пристрою завершено.",
           "Programowanie urządzenia zakończone.", "Программирование устройства завершено."});
    // Has two %d placeholders, the line reached and the count of lines, in the same order in every
    // cell.
    texts("ProgrammingStoppedAt", {"Device programming stopped at line %d of %d.",
                                   "Програмування пристрою зупинилося на рядку %d з %d.",
                                   "Programowanie urządzenia zatrzymało się na wierszu %d z %d.",
                                   "Программирование устройства остановилось на строке %d из %d."});
    // This is the status text for an end with no line position to report.
    texts("ProgrammingFailed",
          {"Device programming did not finish.", "Програмування пристрою не завершилося.",
           "Programowanie urządzenia nie zostało ukończone.", "Программирование устройства не завершилось."});
    // Has no placeholder. It names both port commands, closing and setting up, that are held back
    // while a transfer runs.
    texts("TransferRunning",
          {"A transfer to the device is running. The port can be closed or set up once it has ended.",
           "Триває передавання в пристрій. Порт можна буде закрити або налаштувати, коли воно завершиться.",
           "Trwa przesyłanie do urządzenia. Port będzie można zamknąć lub skonfigurować po jego zakończeniu.",
           "Идёт передача в устройство. Порт можно будет закрыть или настроить, когда она завершится."});
    // The \r\n puts the question on a line after the warning in all four cells.
    texts(
        "QuitDuringTransfer",
        {"A transfer to the device is running. If the program quits now, the controller will hold only part "
         "of the program.\r\nQuit anyway?",
         "Триває передавання в пристрій. Якщо вийти з програми зараз, контролер міститиме лише частину "
         "програми.\r\nВсе одно вийти?",
         "Trwa przesyłanie do urządzenia. Jeśli program zostanie teraz zamknięty, sterownik będzie zawierał "
         "tylko część programu.\r\nCzy mimo to zakończyć?",
         "Идёт передача в устройство. Если выйти из программы сейчас, контроллер будет содержать лишь часть "
         "программы.\r\nВсё равно выйти?"});
    // Ends with an exclamation mark in every cell.
    texts("IDS_38", {"Please reopen all active diagrams after saving new configuration!",
                     "Після збереження нової конфігурації відкрийте всі відкриті схеми знову!",
                     "Po zapisaniu nowej konfiguracji otwórz ponownie wszystkie otwarte schematy!",
                     "После сохранения новой конфигурации откройте все открытые схемы заново!"});
    // Why the device list could not be had, after IDS_4 or IDS_7; each names
    // the list's file.
    texts("DevicesTimedOut", {"The file %s was not read in time.", "Файл %s не було прочитано вчасно.",
                              "Plik %s nie został odczytany na czas.", "Файл %s не был прочитан вовремя."});
    // Each of these device-list texts takes the list's file as its first %s.
    texts("DevicesMissing", {"There is no file %s.", "Немає файлу %s.", "Nie ma pliku %s.", "Нет файла %s."});
    texts("DevicesFolder", {"%s is a folder, not a file.", "%s є текою, а не файлом.",
                            "%s jest folderem, a nie plikiem.", "%s является папкой, а не файлом."});
    texts("DevicesNoPermission", {"There is no permission to read %s.", "Немає дозволу на читання %s.",
                                  "Brak uprawnień do odczytu %s.", "Нет разрешения на чтение %s."});
    // Has two placeholders, the file and then a reason, in that order in every cell.
    texts("DevicesUnreadable", {"%s cannot be read: %s.", "%s неможливо прочитати: %s.",
                                "Nie można odczytać %s: %s.", "%s невозможно прочитать: %s."});
    // The second %s is lowercase text, so the fragments below fit in after the colon, ahead of
    // this text's own closing period.
    texts("DevicesNotList", {"%s is not a device list: %s.", "%s не є списком пристроїв: %s.",
                             "%s nie jest listą urządzeń: %s.", "%s не является списком устройств: %s."});
    // The fragments are lowercase and have no final period, the shape needed inside
    // DevicesNotList's sentence.
    texts("DevicesEmpty", {"it is empty", "він порожній", "jest pusty", "он пуст"});
    texts("DevicesCutShort", {"it ends before the list does", "він закінчується раніше за список",
                              "kończy się przed końcem listy", "он заканчивается раньше списка"});
    // This fragment carries a %d of its own for the line number, which has to be filled in as well
    // as the outer text's placeholders.
    texts("DevicesNotXml",
          {"its text is not well-formed XML (line %d)", "його текст не є правильним XML (рядок %d)",
           "jego tekst nie jest poprawnym XML (wiersz %d)",
           "его текст не является правильным XML (строка %d)"});
    // The angle brackets are literal text around the %s element name and the expected <devices>
    // name.
    texts("DevicesRoot",
          {"its root element is <%s>, not <devices>", "його кореневий елемент <%s>, а не <devices>",
           "jego elementem głównym jest <%s>, a nie <devices>", "его корневой элемент <%s>, а не <devices>"});
    // Has three placeholders, an id (%d) and two device names (%s, %s), in the same order in all
    // four cells.
    texts("DevicesSameId",
          {"two devices have the id %d (\"%s\" and \"%s\"); each device needs an id of its own",
           "два пристрої мають ідентифікатор %d (\"%s\" і \"%s\"); кожен пристрій потребує власного "
           "ідентифікатора",
           "dwa urządzenia mają identyfikator %d (\"%s\" i \"%s\"); każde urządzenie potrzebuje własnego "
           "identyfikatora",
           "два устройства имеют идентификатор %d (\"%s\" и \"%s\"); каждому устройству нужен свой "
           "идентификатор"});
    // Ends with a colon in every language, so the list of symbols can follow.
    texts("SymbolsNotUsed",
          {"These element symbols cannot be used; their elements are missing from the palette:",
           "Ці символи елементів неможливо використати; їхніх елементів немає на палітрі:",
           "Tych symboli elementów nie można użyć; ich elementów brakuje na palecie:",
           "Эти символы элементов невозможно использовать; их элементов нет на палитре:"});
    // Has the same frame as DevicesNotList: a file, then a lowercase reason such as the fragments
    // just below.
    texts("SymbolNotSymbol", {"%s is not an element symbol: %s.", "%s не є символом елемента: %s.",
                              "%s nie jest symbolem elementu: %s.", "%s не является символом элемента: %s."});
    // The symbol fragments repeat the lowercase, period-free shape of the device-list fragments.
    texts("SymbolCutShort", {"it ends before the symbol does", "він закінчується раніше за символ",
                             "kończy się przed końcem symbolu", "он заканчивается раньше символа"});
    // The literal <cid> is kept untranslated in every cell.
    texts("SymbolNoKind", {"it names no element kind (<cid>)", "він не називає типу елемента (<cid>)",
                           "nie podaje rodzaju elementu (<cid>)", "он не называет тип элемента (<cid>)"});
    // The quoted %s holds the kind name that was not recognised.
    texts("SymbolUnknownKind", {"\"%s\" is not an element kind", "\"%s\" не є типом елемента",
                                "\"%s\" nie jest rodzajem elementu", "\"%s\" не является типом элемента"});
    // Another two-placeholder frame for a symbol file and a reason.
    texts("SymbolBad",
          {"%s cannot be used as an element symbol: %s.", "%s неможливо використати як символ елемента: %s.",
           "Nie można użyć %s jako symbolu elementu: %s.",
           "%s невозможно использовать как символ элемента: %s."});
    // Has no placeholder. It covers both the fallback to defaults and the fact that they are not
    // written back.
    texts("PortSettingsUnread",
          {"The port settings could not be read; the default port and settings are used and are not saved "
           "into the file.",
           "Не вдалося прочитати параметри порту; використовуються типові порт і параметри, їх не буде "
           "збережено у файлі.",
           "Nie udało się odczytać ustawień portu; używane są domyślny port i ustawienia, które nie zostaną "
           "zapisane w pliku.",
           "Не удалось прочитать параметры порта; используются порт и параметры по умолчанию, они не будут "
           "сохранены в файле."});
    // Has one %s for the settings file.
    texts("SettingsDamaged",
          {"%s is not a readable settings file.", "%s не є придатним до читання файлом налаштувань.",
           "%s nie jest czytelnym plikiem ustawień.", "%s не является читаемым файлом настроек."});
    // Ends with a colon, so something can follow the message.
    texts("DeviceRemoved", {"The device of this diagram was removed; the diagram has no device now:",
                            "Пристрій цієї схеми видалено; тепер схема не має пристрою:",
                            "Urządzenie tego schematu zostało usunięte; schemat nie ma teraz urządzenia:",
                            "Устройство этой схемы удалено; теперь у схемы нет устройства:"});
    // These cells are built in place with QStringLiteral instead of through the lambdas, but they
    // follow the same language order. Here the Ukrainian and Russian cells coincide.
    t.SetText(QStringLiteral("ZoomWholeDocument"),
              {QStringLiteral("Whole document"), QStringLiteral("Весь документ"),
               QStringLiteral("Cały dokument"), QStringLiteral("Весь документ")});
    // This is the second zoom choice, built the same way with four cells.
    t.SetText(QStringLiteral("ZoomDocumentWidth"),
              {QStringLiteral("Document width"), QStringLiteral("Ширина документа"),
               QStringLiteral("Szerokość dokumentu"), QStringLiteral("Ширина документа")});
    // The zoom and history buttons get hints through the same lambda as the palette.
    hint("btnZoomIn", {"Zoom in", "Збільшити", "Powiększ", "Увеличить"});
    hint("btnZoomOut", {"Zoom out", "Зменшити", "Pomniejsz", "Уменьшить"});
    hint("btnActualSize", {"Actual size", "Реальний розмір", "Rzeczywisty rozmiar", "Реальный размер"});
    // The undo and redo hints repeat the cells of the actUndo and actRedo captions word for word.
    hint("btnUndo", {"Undo", "Скасувати", "Cofnij", "Отменить"});
    hint("btnRedo", {"Redo", "Повторити", "Ponów", "Повторить"});
    // Stays as a single English cell. The text before the bar names the file type and the part
    // after it is the *.lds pattern.
    text("Filter", "Ladder Diagram Scheme (*.lds)|*.lds");
    // The lambdas that hold a reference to t end with this function; the filled table is returned
    // by value.
    return t;
}
