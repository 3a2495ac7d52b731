/*
 * Holds the module's built-in text table and copies it into a TextTable. Each row pairs a key with
 * one cell per language. Elements look their texts up by key: the on-delay timer's CaptionKey
 * returns "IDS_34", and its generation error formats "IDS_220" with three values for the three %s
 * (the option name, the elided text, the element name). Many cells carry %s and %d placeholders
 * that callers fill in. Some rows only fill a placeholder of another row: "IDS_207" to "IDS_209"
 * name the resource in "IDS_202", and "IDS_311" and "IDS_312" name the rails in "IDS_310".
 */
#include "u_LangManager.h"

// The module's text table. Cells are stored as written, with "\\n" escapes;
// the columns are English, Ukrainian, Polish, Russian. Element names, the
// transfer trace prefixes and the diagram format texts are English only; the undo captions have no Polish
// cells. An empty cell shows the English text.
namespace {
// One row of the table: a key and its cells, all string literals with static storage, so the table
// holds only pointers.
struct Row
{
    // Key under which the cells are stored. Rows are not in key order, and no key appears twice in
    // the table.
    const char* key;
    // Indexed from 0 in the language order of the comment above; every row here gives exactly four
    // cells. A row given fewer initializers would hold null pointers in the rest.
    const char* cells[TextTable::LanguageCount];
};

// The table lives for the whole program, so its pointers stay valid through FillModuleTable.
const Row moduleRows[] = {
    {"IDS_0",
     {"Bolean variable with index %d is not initialized!", "Булева змінна з індексом %d не ініціалізована!",
      "Zmienna logiczna o indeksie %d nie jest zainicjowana!",
      "Булева переменная с индексом %d не инициализирована!"}},
    {"IDS_1",
     {"Integer variable with index %d is not initialized!",
      "Цілочисельна змінна з індексом %d не ініціалізована!",
      "Zmienna całkowita o indeksie %d nie jest zainicjowana!",
      "Целочисленная переменная с индексом %d не инициализирована!"}},
    {"IDS_2",
     {"Unable to load COM ports enumeration. Error message '",
      "Не вдалося отримати перелік COM-портів. Повідомлення про помилку '",
      "Nie można pobrać listy portów COM. Komunikat błędu '",
      "Не удалось получить список COM-портов. Сообщение об ошибке '"}},
    {"IDS_3",
     {"Floating point variable with index %d is not initialized!",
      "Змінна з рухомою комою з індексом %d не ініціалізована!",
      "Zmienna zmiennoprzecinkowa o indeksie %d nie jest zainicjowana!",
      "Переменная с плавающей точкой с индексом %d не инициализирована!"}},
    {"IDS_4",
     {"Timer with index %d is not initialized!", "Таймер з індексом %d не ініціалізований!",
      "Timer o indeksie %d nie jest zainicjowany!", "Таймер с индексом %d не инициализирован!"}},
    {"IDS_5", {"No name", "Без назви", "Bez nazwy", "Без имени"}},
    {"IDS_6",
     {"Some scheme elements are not fully connected. Check scheme.",
      "Деякі елементи схеми з’єднані не повністю. Перевірте схему.",
      "Niektóre elementy schematu nie są w pełni połączone. Sprawdź schemat.",
      "Некоторые элементы схемы подключены не полностью. Проверьте схему."}},
    {"IDS_7",
     {"Log writing error. Message: ", "Помилка запису в журнал. Повідомлення: ",
      "Błąd zapisu do dziennika. Komunikat: ", "Ошибка записи в журнал. Сообщение: "}},
    {"IDS_8",
     {"Scheme contain unresolvable loop. Check scheme.", "Схема містить нерозв’язний цикл. Перевірте схему.",
      "Schemat zawiera nierozwiązywalną pętlę. Sprawdź schemat.",
      "Схема содержит неразрешимый цикл. Проверьте схему."}},
    {"IDS_9",
     {"Can not write into closed port!!!", "Неможливо записати в закритий порт!!!",
      "Nie można zapisywać do zamkniętego portu!!!", "Невозможно записать в закрытый порт!!!"}},
    {"IDS_10", {"Command : ", "", "", ""}},
    {"IDS_11",
     {"write/read operation not synchronized!!!", "операції запису/читання не синхронізовані!!!",
      "operacje zapisu/odczytu nie są zsynchronizowane!!!", "операции записи/чтения не синхронизированы!!!"}},
    {"IDS_12",
     {"Declaring word inside another word: ", "Оголошення слова всередині іншого слова: ",
      "Deklaracja słowa wewnątrz innego słowa: ", "Объявление слова внутри другого слова: "}},
    {"IDS_13", {"Make contact", "", "", ""}},
    {"IDS_14",
     {"Serial port not opened! Cannot send to closed channel!",
      "Послідовний порт не відкрито! Неможливо надіслати в закритий канал!",
      "Port szeregowy nie jest otwarty! Nie można wysyłać do zamkniętego kanału!",
      "Последовательный порт не открыт! Невозможно отправить в закрытый канал!"}},
    {"IDS_15",
     {"File thread reading error.\\nMessage: ", "Помилка читання у файловому потоці.\\nПовідомлення: ",
      "Błąd odczytu w wątku plików.\\nKomunikat: ", "Ошибка чтения в файловом потоке.\\nСообщение: "}},
    {"IDS_16",
     {"File thread writing error.\\nMessage: ", "Помилка запису у файловому потоці.\\nПовідомлення: ",
      "Błąd zapisu w wątku plików.\\nKomunikat: ", "Ошибка записи в файловом потоке.\\nСообщение: "}},
    {"IDS_17",
     {"Wrong pin index", "Неправильний індекс виводу", "Nieprawidłowy indeks pinu",
      "Неверный индекс вывода"}},
    {"IDS_18", {"crc : ", "", "", ""}},
    {"IDS_19",
     {"Can't write into closed port.", "Неможливо записати в закритий порт.",
      "Nie można zapisywać do zamkniętego portu.", "Невозможно записать в закрытый порт."}},
    {"IDS_20",
     {"XModem data sending.", "Надсилання даних XModem.", "Wysyłanie danych XModem.",
      "Отправка данных XModem."}},
    {"IDS_21",
     {"Xmodem error: Spurious char or no C in 10 seconds",
      "Помилка Xmodem: сторонній символ або немає C протягом 10 секунд",
      "Błąd Xmodem: nieoczekiwany znak lub brak C w ciągu 10 sekund",
      "Ошибка Xmodem: посторонний символ или нет C в течение 10 секунд"}},
    {"IDS_22",
     {"Xmodem error: No ACK or EOT", "Помилка Xmodem: немає ACK або EOT", "Błąd Xmodem: brak ACK lub EOT",
      "Ошибка Xmodem: нет ACK или EOT"}},
    {"IDS_23",
     {"Programming finished!", "Програмування завершено!", "Programowanie zakończone!",
      "Программирование завершено!"}},
    {"IDS_24", {"Phrase : ", "Фраза : ", "Fraza : ", "Фраза : "}},
    {"IDS_25",
     {"Xmodem error: Retry limit exceeded", "Помилка Xmodem: перевищено кількість повторних спроб",
      "Błąd Xmodem: przekroczono limit ponownych prób", "Ошибка Xmodem: превышено число повторных попыток"}},
    {"IDS_26",
     {"Xmodem error: Transferring stopped by remote system.",
      "Помилка Xmodem: передавання зупинено віддаленою системою.",
      "Błąd Xmodem: transmisja przerwana przez system zdalny.",
      "Ошибка Xmodem: передача остановлена удалённой системой."}},
    {"IDS_27",
     {"Xmodem error: Spurious character received; ACK or NAK expected",
      "Помилка Xmodem: отримано сторонній символ; очікувався ACK або NAK",
      "Błąd Xmodem: odebrano nieoczekiwany znak; oczekiwano ACK lub NAK",
      "Ошибка Xmodem: получен посторонний символ; ожидался ACK или NAK"}},
    {"IDS_28", {"Break contact", "", "", ""}},
    {"IDS_29", {"Analog comparator", "", "", ""}},
    {"IDS_30", {"Analog contact", "", "", ""}},
    {"IDS_31", {"SMS cell", "", "", ""}},
    {"IDS_32", {"Voice cell", "", "", ""}},
    {"IDS_33", {"Constant", "", "", ""}},
    {"IDS_34", {"Delay timer", "", "", ""}},
    {"IDS_35", {"Digital comparator", "", "", ""}},
    {"IDS_36", {"Negative transition", "", "", ""}},
    {"IDS_37", {"Positive transition", "", "", ""}},
    {"IDS_38", {"Pulse counter", "", "", ""}},
    {"IDS_39", {"Relay coil", "", "", ""}},
    {"IDS_40", {"Time comparator", "", "", ""}},
    {"IDS_41", {"Time counter", "", "", ""}},
    {"IDS_42", {"Display", "", "", ""}},
    {"IDS_44", {"Diagram format is too new.\\nCreated by Kolvane build: ", "", "", ""}},
    {"IDS_45", {"Deprecated format of diagram.\\nCreated by Kolvane build: ", "", "", ""}},
    {"IDS_46", {"Off-delay timer", "", "", ""}},
    {"IDS_55", {"changing '%s' property", "зміна властивості '%s'", "", "изменение свойства '%s'"}},
    {"IDS_56",
     {"change element properties", "зміна властивостей елемента", "", "изменение свойств элемента"}},
    {"IDS_57", {"change position of ", "зміна положення ", "", "изменение положения "}},
    {"IDS_58", {"change order of ", "зміна порядку ", "", "изменение порядка "}},
    {"IDS_59", {"change points of ", "зміна точок ", "", "изменение точек "}},
    {"IDS_60", {"element moving", "переміщення елемента", "", "перемещение элемента"}},
    {"IDS_61", {"element aligning", "вирівнювання елемента", "", "выравнивание элемента"}},
    {"IDS_62", {"element creating", "створення елемента", "", "создание элемента"}},
    {"IDS_63", {"element deleting", "видалення елемента", "", "удаление элемента"}},
    {"IDS_64", {"group elements", "групування елементів", "", "группировка элементов"}},
    {"IDS_65", {"ungroup elements", "розгрупування елементів", "", "разгруппировка элементов"}},
    {"IDS_66", {"ungroup control(s)", "розгрупування об’єктів", "", "разгруппировка объектов"}},
    {"IDS_67", {"duplicate control(s)", "дублювання об’єктів", "", "дублирование объектов"}},
    {"IDS_68", {"clone control(s)", "клонування об’єктів", "", "клонирование объектов"}},
    {"IDS_69", {"change control(s) order", "зміна порядку об’єктів", "", "изменение порядка объектов"}},
    {"IDS_70", {"change control(s) points", "зміна точок об’єктів", "", "изменение точек объектов"}},
    {"IDS_71", {"reroute control(s)", "перетрасування об’єктів", "", "перетрассировка объектов"}},
    {"IDS_72", {"change control(s) color", "зміна кольору об’єктів", "", "изменение цвета объектов"}},
    {"IDS_73",
     {"change control(s) properties", "зміна властивостей об’єктів", "", "изменение свойств объектов"}},
    {"IDS_74", {"creating '%s' element", "створення елемента '%s'", "", "создание элемента '%s'"}},
    {"IDS_75", {"destroying '%s' element", "знищення елемента '%s'", "", "уничтожение элемента '%s'"}},
    {"IDS_76",
     {"The device with id %d is not in the device list \"%s\".\\nThe diagram is opened without a device; its "
      "device and marker settings are kept and saved unchanged.",
      "Пристрою з ідентифікатором %d немає у списку пристроїв \"%s\".\\nСхему відкрито без пристрою; її "
      "пристрій і налаштування маркерів збережено без змін.",
      "Urządzenia o identyfikatorze %d nie ma na liście urządzeń \"%s\".\\nSchemat otwarto bez urządzenia; "
      "jego urządzenie i ustawienia markerów zostaną zapisane bez zmian.",
      "Устройства с идентификатором %d нет в списке устройств \"%s\".\\nСхема открыта без устройства; её "
      "устройство и настройки маркеров сохранены без изменений."}},
    {"IDS_77",
     {"The device with id %d cannot be looked up, since the device list \"%s\" could not be read.\\nThe "
      "diagram is opened without a device; its device and marker settings are kept and saved unchanged.",
      "Пристрій з ідентифікатором %d неможливо знайти, бо список пристроїв \"%s\" не вдалося прочитати.\\n"
      "Схему відкрито без пристрою; її пристрій і налаштування маркерів збережено без змін.",
      "Nie można odnaleźć urządzenia o identyfikatorze %d, ponieważ nie udało się odczytać listy urządzeń "
      "\"%s\".\\nSchemat otwarto bez urządzenia; jego urządzenie i ustawienia markerów zostaną zapisane bez "
      "zmian.",
      "Устройство с идентификатором %d невозможно найти, так как список устройств \"%s\" не удалось "
      "прочитать.\\nСхема открыта без устройства; её устройство и настройки маркеров сохранены без "
      "изменений."}},
    {"IDS_78",
     {"The main cycle period \"%s\" is not a number of seconds above 0 of at most 9 characters, such as 0.1 "
      "or 2.",
      "Період головного циклу \"%s\" не є числом секунд, більшим за 0, з не більше ніж 9 символів, як-от 0.1 "
      "або 2.",
      "Okres cyklu głównego \"%s\" nie jest liczbą sekund większą od 0, zapisaną co najwyżej 9 znakami, np. "
      "0.1 lub 2.",
      "Период главного цикла \"%s\" не является числом секунд больше 0 длиной не более 9 символов, например "
      "0.1 или 2."}},
    {"IDS_79",
     {"The main cycle period \"%s\" is longer than %s seconds, the longest time the controller's timer "
      "takes.",
      "Період головного циклу \"%s\" довший за %s секунд — найдовший час, який приймає таймер контролера.",
      "Okres cyklu głównego \"%s\" jest dłuższy niż %s sekund, najdłuższy czas, jaki przyjmuje timer "
      "sterownika.",
      "Период главного цикла \"%s\" длиннее %s секунд — самого долгого времени, которое принимает таймер "
      "контроллера."}},
    {"IDS_290",
     {"The file \"%s\" cannot be read.", "Файл \"%s\" неможливо прочитати.",
      "Nie można odczytać pliku \"%s\".", "Файл \"%s\" невозможно прочитать."}},
    {"IDS_291",
     {"The file \"%s\" is not a diagram.", "Файл \"%s\" не є схемою.", "Plik \"%s\" nie jest schematem.",
      "Файл \"%s\" не является схемой."}},
    {"IDS_292",
     {"The file \"%s\" is cut short: it ends before the diagram does, perhaps because it was not copied or "
      "saved completely.",
      "Файл \"%s\" обрізаний: він закінчується раніше за схему, можливо, його скопійовано або збережено не "
      "повністю.",
      "Plik \"%s\" jest niekompletny: kończy się przed końcem schematu, być może nie został w całości "
      "skopiowany lub zapisany.",
      "Файл \"%s\" обрезан: он заканчивается раньше схемы, возможно, его скопировали или сохранили не "
      "полностью."}},
    {"IDS_293",
     {"The file \"%s\" was made by a newer version of Kolvane, which this version cannot read.",
      "Файл \"%s\" створено новішою версією Kolvane, яку ця версія не може прочитати.",
      "Plik \"%s\" został utworzony przez nowszą wersję programu Kolvane, której ta wersja nie potrafi "
      "odczytać.",
      "Файл \"%s\" создан более новой версией Kolvane, которую эта версия не может прочитать."}},
    {"IDS_294",
     {"The file \"%s\" holds a diagram that is damaged.", "Файл \"%s\" містить пошкоджену схему.",
      "Plik \"%s\" zawiera uszkodzony schemat.", "Файл \"%s\" содержит повреждённую схему."}},
    {"IDS_295", {"Detail:", "Подробиці:", "Szczegóły:", "Подробности:"}},
    // A save whose folder lets no file be made in it: the folder, then the file.
    {"IDS_296",
     {"The folder \"%s\" refused the save of \"%s\": a save writes a new copy in the file's folder "
      "first, and the folder does not let it be made. The file is as it was.",
      "Папка \"%s\" не дозволила зберегти \"%s\": збереження спершу записує нову копію в папку файлу, а "
      "папка не дозволяє її створити. Файл залишився без змін.",
      "Folder \"%s\" nie pozwolił zapisać \"%s\": zapis najpierw tworzy nową kopię w folderze pliku, a "
      "folder nie pozwala jej utworzyć. Plik pozostał bez zmian.",
      "Папка \"%s\" не позволила сохранить \"%s\": сохранение сначала записывает новую копию в папку "
      "файла, а папка не позволяет её создать. Файл остался без изменений."}},
    {"IDS_200",
     {"These elements have no pin chosen: %s. Choose a pin in each element's options.",
      "У цих елементах не вибрано вивід: %s. Виберіть вивід у параметрах кожного елемента.",
      "W tych elementach nie wybrano pinu: %s. Wybierz pin w opcjach każdego elementu.",
      "В этих элементах не выбран вывод: %s. Выберите вывод в параметрах каждого элемента."}},
    {"IDS_201",
     {"Pin type \"%s\" of element %s cannot stand in the program.",
      "Тип виводу \"%s\" елемента %s не може бути в програмі.",
      "Typ pinu \"%s\" elementu %s nie może wystąpić w programie.",
      "Тип вывода \"%s\" элемента %s не может быть в программе."}},
    {"IDS_202",
     {"No free %s is left for element %s. The program is not generated.",
      "Не залишилося вільного ресурсу «%s» для елемента %s. Програму не створено.",
      "Brak wolnego zasobu „%s” dla elementu %s. Program nie został wygenerowany.",
      "Не осталось свободного ресурса «%s» для элемента %s. Программа не создана."}},
    {"IDS_203",
     {"No free timer is left for the main cycle. The program is not generated.",
      "Не залишилося вільного таймера для головного циклу. Програму не створено.",
      "Brak wolnego timera dla cyklu głównego. Program nie został wygenerowany.",
      "Не осталось свободного таймера для главного цикла. Программа не создана."}},
    {"IDS_204",
     {"These outputs are not wired to the right rail: %s. Check scheme.",
      "Ці виходи не з’єднані з правою шиною: %s. Перевірте схему.",
      "Te wyjścia nie są połączone z prawą szyną: %s. Sprawdź schemat.",
      "Эти выходы не соединены с правой шиной: %s. Проверьте схему."}},
    {"IDS_205",
     {"Different outputs carry the same name %s. Give each output its own name.",
      "Різні виходи мають однакову назву %s. Дайте кожному виходу власну назву.",
      "Różne wyjścia mają tę samą nazwę %s. Nadaj każdemu wyjściu własną nazwę.",
      "Разные выходы имеют одинаковое имя %s. Дайте каждому выходу своё имя."}},
    {"IDS_206",
     {"Element %s holds characters the controller cannot take: %s",
      "Елемент %s містить символи, яких контролер не приймає: %s",
      "Element %s zawiera znaki, których sterownik nie przyjmuje: %s",
      "Элемент %s содержит символы, которые контроллер не принимает: %s"}},
    {"IDS_207", {"flag", "прапорець", "flaga", "флаг"}},
    {"IDS_208", {"integer variable", "цілочисельна змінна", "zmienna całkowita", "целочисленная переменная"}},
    {"IDS_209", {"timer", "таймер", "timer", "таймер"}},
    {"IDS_210",
     {"The program grows too large at element %s: the scheme reaches it along too many paths. Simplify the "
      "scheme.",
      "Програма стає завеликою на елементі %s: схема доходить до нього занадто багатьма шляхами. Спростіть "
      "схему.",
      "Program staje się zbyt duży przy elemencie %s: schemat dochodzi do niego zbyt wieloma ścieżkami. "
      "Uprość schemat.",
      "Программа становится слишком большой на элементе %s: схема доходит до него слишком многими путями. "
      "Упростите схему."}},
    {"IDS_220",
     {"The %s \"%s\" of element %s is not a decimal number. The program is not generated.",
      "Параметр «%s» (\"%s\") елемента %s не є десятковим числом. Програму не створено.",
      "Parametr „%s” (\"%s\") elementu %s nie jest liczbą dziesiętną. Program nie został wygenerowany.",
      "Параметр «%s» (\"%s\") элемента %s не является десятичным числом. Программа не создана."}},
    {"IDS_221",
     {"Element %s holds the condition \"%s\", which is none of <, =, >, <=, <>, >=. The program is not "
      "generated.",
      "Елемент %s містить умову \"%s\", яка не є жодною з <, =, >, <=, <>, >=. Програму не створено.",
      "Element %s zawiera warunek \"%s\", który nie jest żadnym z <, =, >, <=, <>, >=. Program nie został "
      "wygenerowany.",
      "Элемент %s содержит условие \"%s\", которое не является ни одним из <, =, >, <=, <>, >=. Программа не "
      "создана."}},
    {"IDS_222",
     {"The main cycle period \"%s\" is not a number of seconds above 0. The program is not generated.",
      "Період головного циклу \"%s\" не є числом секунд, більшим за 0. Програму не створено.",
      "Okres cyklu głównego \"%s\" nie jest liczbą sekund większą od 0. Program nie został wygenerowany.",
      "Период главного цикла \"%s\" не является числом секунд больше 0. Программа не создана."}},
    {"IDS_230",
     {"The %s of element %s holds a double quote, a line break or another control character, which the "
      "program cannot carry.",
      "Параметр «%s» елемента %s містить подвійні лапки, розрив рядка або інший керівний символ, якого "
      "програма не може передати.",
      "Parametr „%s” elementu %s zawiera cudzysłów, podział wiersza lub inny znak sterujący, którego program "
      "nie może przenieść.",
      "Параметр «%s» элемента %s содержит двойную кавычку, перевод строки или другой управляющий символ, "
      "который программа не может передать."}},
    {"IDS_231",
     {"The phone number \"%s\" of element %s is empty or holds other characters than digits and \"+\".",
      "Номер телефону \"%s\" елемента %s порожній або містить інші символи, ніж цифри та \"+\".",
      "Numer telefonu \"%s\" elementu %s jest pusty lub zawiera inne znaki niż cyfry i \"+\".",
      "Номер телефона \"%s\" элемента %s пуст или содержит другие символы, кроме цифр и \"+\"."}},
    {"IDS_232",
     {"The colour \"%s\" of element %s is not one of BLACK, WHITE, RED, ORANGE, YELLOW, GREEN, BLUE, "
      "DEEPBLUE, VIOLET.",
      "Колір \"%s\" елемента %s не є одним із BLACK, WHITE, RED, ORANGE, YELLOW, GREEN, BLUE, DEEPBLUE, "
      "VIOLET.",
      "Kolor \"%s\" elementu %s nie jest jednym z BLACK, WHITE, RED, ORANGE, YELLOW, GREEN, BLUE, DEEPBLUE, "
      "VIOLET.",
      "Цвет \"%s\" элемента %s не является одним из BLACK, WHITE, RED, ORANGE, YELLOW, GREEN, BLUE, "
      "DEEPBLUE, VIOLET."}},
    {"IDS_233",
     {"The interval \"%s\" of element %s is not a positive decimal number of seconds.",
      "Інтервал \"%s\" елемента %s не є додатним десятковим числом секунд.",
      "Interwał \"%s\" elementu %s nie jest dodatnią liczbą dziesiętną sekund.",
      "Интервал \"%s\" элемента %s не является положительным десятичным числом секунд."}},
    {"IDS_234",
     {"The month %d of element %s is not between 1 and 12.", "Місяць %d елемента %s не лежить між 1 і 12.",
      "Miesiąc %d elementu %s nie mieści się między 1 a 12.", "Месяц %d элемента %s не лежит между 1 и 12."}},
    {"IDS_235",
     {"The day %d of element %s does not exist in its month.", "День %d елемента %s не існує в його місяці.",
      "Dzień %d elementu %s nie istnieje w jego miesiącu.",
      "День %d элемента %s не существует в его месяце."}},
    {"IDS_237",
     {"Element %s compares its fields one by one, so its condition \"%s\" can only be \"=\" or \"<>\" while "
      "the year is not used.",
      "Елемент %s порівнює свої поля по одному, тому його умова \"%s\" може бути лише \"=\" або \"<>\", поки "
      "рік не використовується.",
      "Element %s porównuje swoje pola po kolei, więc jego warunek \"%s\" może być tylko \"=\" lub \"<>\", "
      "dopóki rok nie jest używany.",
      "Элемент %s сравнивает свои поля по одному, поэтому его условие \"%s\" может быть только \"=\" или "
      "\"<>\", пока год не используется."}},
    {"IDS_238",
     {"The diagram's device lacks the feature these elements need: %s. Choose another device or remove them.",
      "Пристрій схеми не має функції, потрібної цим елементам: %s. Виберіть інший пристрій або видаліть їх.",
      "Urządzenie schematu nie ma funkcji potrzebnej tym elementom: %s. Wybierz inne urządzenie lub usuń je.",
      "Устройство схемы не имеет функции, нужной этим элементам: %s. Выберите другое устройство или удалите "
      "их."}},
    // A paste into a phone number field that holds more than a phone number.
    {"IDS_239",
     {"\"%s\" was not pasted: a phone number is digits with a leading \"+\"; blanks, brackets and dashes are "
      "left out.",
      "\"%s\" не вставлено: номер телефону — це цифри з \"+\" на початку; пробіли, дужки й дефіси "
      "відкидаються.",
      "Nie wklejono \"%s\": numer telefonu to cyfry z \"+\" na początku; spacje, nawiasy i myślniki są "
      "pomijane.",
      "\"%s\" не вставлено: номер телефона — это цифры с \"+\" в начале; пробелы, скобки и дефисы "
      "отбрасываются."}},
    {"IDS_240",
     {"The diagram has no device of the device list. Choose its device in Scheme options; the program is not "
      "generated.",
      "Схема не має пристрою зі списку пристроїв. Виберіть її пристрій у параметрах схеми; програму не "
      "створено.",
      "Schemat nie ma urządzenia z listy urządzeń. Wybierz jego urządzenie w opcjach schematu; program nie "
      "został wygenerowany.",
      "У схемы нет устройства из списка устройств. Выберите её устройство в параметрах схемы; программа не "
      "создана."}},
    {"IDS_241",
     {"The %s %s of element %s is not between %s and %s. The program is not generated.",
      "Параметр «%s» (%s) елемента %s не лежить між %s і %s. Програму не створено.",
      "Parametr „%s” (%s) elementu %s nie mieści się między %s a %s. Program nie został wygenerowany.",
      "Параметр «%s» (%s) элемента %s не лежит между %s и %s. Программа не создана."}},
    {"IDS_242",
     {"%s at row %d, column %d", "%s у рядку %d, стовпці %d", "%s w wierszu %d, kolumnie %d",
      "%s в строке %d, столбце %d"}},
    {"IDS_243",
     {"These elements are wired to the right rail, where only outputs may end: %s. Check scheme.",
      "Ці елементи з’єднані з правою шиною, де можуть закінчуватися лише виходи: %s. Перевірте схему.",
      "Te elementy są połączone z prawą szyną, na której mogą kończyć się tylko wyjścia: %s. Sprawdź "
      "schemat.",
      "Эти элементы соединены с правой шиной, где могут заканчиваться только выходы: %s. Проверьте схему."}},
    {"IDS_244",
     {"The %s \"%s\" of element %s is not a whole number from %s to %s. The program is not generated.",
      "Параметр «%s» (\"%s\") елемента %s не є цілим числом від %s до %s. Програму не створено.",
      "Parametr „%s” (\"%s\") elementu %s nie jest liczbą całkowitą od %s do %s. Program nie został "
      "wygenerowany.",
      "Параметр «%s» (\"%s\") элемента %s не является целым числом от %s до %s. Программа не создана."}},
    {"IDS_245",
     {"The phone count \"%s\" of element %s does not agree with the %d phone numbers it lists. The "
      "program is not generated.",
      "Кількість телефонів \"%s\" елемента %s не збігається з %d номерами телефонів, які він містить. "
      "Програму не створено.",
      "Liczba telefonów \"%s\" elementu %s nie zgadza się z %d numerami telefonów, które zawiera. "
      "Program nie został wygenerowany.",
      "Количество телефонов \"%s\" элемента %s не совпадает с %d номерами телефонов, которые он содержит. "
      "Программа не создана."}},
    {"IDS_246",
     {"The %s of element %s holds a double quote or a control character such as a tab, which the program "
      "cannot carry. Line breaks are sent as blanks.",
      "Параметр «%s» елемента %s містить подвійні лапки або керівний символ, наприклад табуляцію, якого "
      "програма не може передати. Розриви рядків надсилаються як пропуски.",
      "Parametr „%s” elementu %s zawiera cudzysłów lub znak sterujący, np. tabulator, którego program nie "
      "może przenieść. Podziały wierszy są wysyłane jako spacje.",
      "Параметр «%s» элемента %s содержит двойную кавычку или управляющий символ, например табуляцию, "
      "который программа не может передать. Переводы строк отправляются как пробелы."}},
    {"IDS_250",
     {"Element %s uses the pin type \"%s\", which the diagram's device does not have. The program is not "
      "generated.",
      "Елемент %s використовує тип виводу \"%s\", якого немає в пристрої схеми. Програму не створено.",
      "Element %s używa typu pinu \"%s\", którego urządzenie schematu nie ma. Program nie został "
      "wygenerowany.",
      "Элемент %s использует тип вывода \"%s\", которого нет у устройства схемы. Программа не создана."}},
    {"IDS_251",
     {"Element %s uses %s pin %d, which the diagram's device does not have. The program is not generated.",
      "Елемент %s використовує вивід %s %d, якого немає в пристрої схеми. Програму не створено.",
      "Element %s używa pinu %s %d, którego urządzenie schematu nie ma. Program nie został wygenerowany.",
      "Элемент %s использует вывод %s %d, которого нет у устройства схемы. Программа не создана."}},
    {"IDS_252",
     {"The pin number \"%s\" of element %s names no pin: pin numbers are whole numbers such as 1 or 12. "
      "Choose a pin in the element's options. The program is not generated.",
      "Номер виводу \"%s\" елемента %s не вказує жодного виводу: номери виводів — цілі числа, наприклад "
      "1 або 12. Виберіть вивід у параметрах елемента. Програму не створено.",
      "Numer pinu \"%s\" elementu %s nie wskazuje żadnego pinu: numery pinów są liczbami całkowitymi, "
      "np. 1 lub 12. Wybierz pin w opcjach elementu. Program nie został wygenerowany.",
      "Номер вывода \"%s\" элемента %s не указывает ни одного вывода: номера выводов — целые числа, "
      "например 1 или 12. Выберите вывод в параметрах элемента. Программа не создана."}},
    {"IDS_260",
     {"The connection to the device was lost: the line was hung up or the device was unplugged.",
      "З’єднання з пристроєм втрачено: лінію розірвано або пристрій від’єднано.",
      "Utracono połączenie z urządzeniem: linia została rozłączona lub urządzenie odłączone.",
      "Соединение с устройством потеряно: линия разорвана или устройство отключено."}},
    {"IDS_270",
     {"Xmodem error: Timed out waiting for ACK or NAK to block %d",
      "Помилка Xmodem: вичерпано час очікування ACK або NAK на блок %d",
      "Błąd Xmodem: przekroczono czas oczekiwania na ACK lub NAK dla bloku %d",
      "Ошибка Xmodem: истекло время ожидания ACK или NAK на блок %d"}},
    {"IDS_271",
     {"Xmodem error: Timed out waiting for ACK to the end of transmission",
      "Помилка Xmodem: вичерпано час очікування ACK на кінець передавання",
      "Błąd Xmodem: przekroczono czas oczekiwania na ACK dla końca transmisji",
      "Ошибка Xmodem: истекло время ожидания ACK на конец передачи"}},
    {"IDS_272",
     {"Reason: permission denied for %s, which only its owner (%s) may open.",
      "Причина: немає доступу до %s, який може відкривати лише його власник (%s).",
      "Przyczyna: brak dostępu do %s, który może otwierać tylko jego właściciel (%s).",
      "Причина: нет доступа к %s, который может открывать только его владелец (%s)."}},
    {"IDS_300",
     {"Kolvane is already running but does not answer, so nothing was handed over to it. Close the running "
      "Kolvane (or end it, if it does not close) and start again.",
      "Kolvane уже запущено, але не відповідає, тому йому нічого не передано. Закрийте запущений Kolvane "
      "(або завершіть його, якщо він не закривається) і запустіть знову.",
      "Kolvane jest już uruchomiony, ale nie odpowiada, więc nic mu nie przekazano. Zamknij uruchomiony "
      "Kolvane (lub zakończ go, jeśli się nie zamyka) i uruchom ponownie.",
      "Kolvane уже запущен, но не отвечает, поэтому ему ничего не передано. Закройте запущенный Kolvane (или "
      "завершите его, если он не закрывается) и запустите снова."}},
    {"IDS_301",
     {"Kolvane is already running but did not answer within %d seconds; it may be busy or stopped. What this "
      "start handed over waits for it: when it runs again, it comes to the front and opens the files named. "
      "There is no need to start again for them; if it never answers, end it and start Kolvane again.",
      "Kolvane уже запущено, але воно не відповіло протягом %d секунд; можливо, воно зайняте або зупинене. "
      "Передане цим запуском чекає на нього: коли воно знову запрацює, то вийде на передній план і відкриє "
      "названі файли. Запускати знову заради них не потрібно; якщо воно так і не відповість, завершіть його "
      "і запустіть Kolvane знову.",
      "Kolvane jest już uruchomiony, ale nie odpowiedział w ciągu %d sekund; może być zajęty lub zatrzymany. "
      "To, co przekazało to uruchomienie, czeka na niego: gdy znów zacznie działać, wysunie się na pierwszy "
      "plan i otworzy wskazane pliki. Nie trzeba uruchamiać go ponownie z ich powodu; jeśli nigdy nie "
      "odpowie, zakończ go i uruchom Kolvane ponownie.",
      "Kolvane уже запущен, но не ответил в течение %d секунд; возможно, он занят или остановлен. Переданное "
      "этим запуском ждёт его: когда он снова заработает, он выйдет на передний план и откроет указанные "
      "файлы. Запускать снова ради них не нужно; если он так и не ответит, завершите его и запустите Kolvane "
      "снова."}},
    {"IDS_310",
     {"The wire from %s to %s joins pins that cannot be joined. Check scheme.",
      "Провід від %s до %s з’єднує виводи, які не можна з’єднувати. Перевірте схему.",
      "Przewód od %s do %s łączy wyprowadzenia, których nie można łączyć. Sprawdź schemat.",
      "Провод от %s до %s соединяет выводы, которые нельзя соединять. Проверьте схему."}},
    {"IDS_311", {"the left rail", "лівої шини", "lewej szyny", "левой шины"}},
    {"IDS_312", {"the right rail", "правої шини", "prawej szyny", "правой шины"}},
    {"IDS_313",
     {"A wire ends on element %s away from its pins. Check scheme.",
      "Провід закінчується на елементі %s поза його виводами. Перевірте схему.",
      "Przewód kończy się na elemencie %s poza jego wyprowadzeniami. Sprawdź schemat.",
      "Провод заканчивается на элементе %s вне его выводов. Проверьте схему."}},
    {"IDS_314",
     {"Pin %d of element %s has no wire. Check scheme.",
      "Вивід %d елемента %s не має проводу. Перевірте схему.",
      "Wyprowadzenie %d elementu %s nie ma przewodu. Sprawdź schemat.",
      "Вывод %d элемента %s не имеет провода. Проверьте схему."}},
    {"IDS_315",
     {"Constant %s has the type \"%s\"; a constant is integer or float. The program is not generated.",
      "Константа %s має тип \"%s\"; константа буває цілою або дробовою. Програму не створено.",
      "Stała %s ma typ \"%s\"; stała jest całkowita lub zmiennoprzecinkowa. Program nie został wygenerowany.",
      "Константа %s имеет тип \"%s\"; константа бывает целой или дробной. Программа не создана."}},
    {"IDS_316",
     {"The outputs of these elements are joined to the left rail, which is always on: %s. Check scheme.",
      "Виходи цих елементів з’єднано з лівою шиною, яка завжди під напругою: %s. Перевірте схему.",
      "Wyjścia tych elementów są połączone z lewą szyną, która jest zawsze pod napięciem: %s. Sprawdź "
      "schemat.",
      "Выходы этих элементов соединены с левой шиной, которая всегда под напряжением: %s. Проверьте схему."}},
    {"IDS_317",
     {"Elements %s and %s lie in the same cell. Check scheme.",
      "Елементи %s і %s лежать в одній клітинці. Перевірте схему.",
      "Elementy %s i %s leżą w tej samej komórce. Sprawdź schemat.",
      "Элементы %s и %s лежат в одной ячейке. Проверьте схему."}},
    {"IDS_318",
     {"The wire from %s to %s ends on a power rail away from the rail's link points. Check scheme.",
      "Провід від %s до %s закінчується на шині живлення поза її точками з’єднання. Перевірте схему.",
      "Przewód od %s do %s kończy się na szynie zasilania poza jej punktami połączeń. Sprawdź schemat.",
      "Провод от %s до %s заканчивается на шине питания вне её точек соединения. Проверьте схему."}},
    // The translation file that is there but cannot be read, and why.
    {"IDS_330",
     {"The translation file %s could not be read (%s); the built-in texts are shown.",
      "Не вдалося прочитати файл перекладів %s (%s); показано вбудовані тексти.",
      "Nie udało się odczytać pliku tłumaczeń %s (%s); wyświetlane są wbudowane teksty.",
      "Не удалось прочитать файл переводов %s (%s); показаны встроенные тексты."}},
    // Lines of the translation file that could not be read: the file, how many.
    {"IDS_332",
     {"Lines of the translation file %s that could not be read were skipped: %d. The built-in texts are "
      "shown in their place.",
      "Пропущено рядки файлу перекладів %s, які не вдалося прочитати: %d. Замість них показано вбудовані "
      "тексти.",
      "Pominięto wiersze pliku tłumaczeń %s, których nie udało się odczytać: %d. W ich miejscu "
      "wyświetlane są wbudowane teksty.",
      "Пропущены строки файла переводов %s, которые не удалось прочитать: %d. Вместо них показаны "
      "встроенные тексты."}},
    // A number box refusing what was typed into it, and what it keeps.
    {"IDS_360",
     {"\"%s\" is not a number.", "\"%s\" не є числом.", "\"%s\" nie jest liczbą.",
      "\"%s\" не является числом."}},
    {"IDS_361",
     {"\"%s\" is not a whole number from %s to %s.", "\"%s\" не є цілим числом від %s до %s.",
      "\"%s\" nie jest liczbą całkowitą od %s do %s.", "\"%s\" не является целым числом от %s до %s."}},
    {"IDS_362", {"The box keeps %s.", "У полі залишається %s.", "Pole zachowuje %s.", "В поле остаётся %s."}},
    // A typed number that reads two ways where the desktop groups digits
    // with a point: the text, then the grouped and the decimal reading.
    {"IDS_363",
     {"\"%s\" can mean %s or %s: type the number you mean.",
      "\"%s\" може означати %s або %s: введіть число, яке маєте на увазі.",
      "\"%s\" może oznaczać %s albo %s: wpisz liczbę, o którą chodzi.",
      "\"%s\" может означать %s или %s: введите число, которое имеете в виду."}},
    // The number of languages in the settings file that cannot be read, and why.
    {"IDS_331",
     {"The number of languages in the settings file %s could not be read (%s); all four languages are "
      "offered.",
      "Не вдалося прочитати кількість мов у файлі налаштувань %s (%s); пропонуються всі чотири мови.",
      "Nie udało się odczytać liczby języków w pliku ustawień %s (%s); dostępne są wszystkie cztery "
      "języki.",
      "Не удалось прочитать количество языков в файле настроек %s (%s); предлагаются все четыре языка."}},
};
} // namespace

// Copies every cell of every row into the given table, keyed by row key and language.
void TlangManager::FillModuleTable(TextTable& table)
{
    // Languages are numbered from 1 for TextTable::Set and cells from 0, hence language - 1. Keys
    // are decoded as Latin-1 and cells as UTF-8. Empty cells are passed on as empty strings, and
    // the "\\n" escapes are passed on as written.
    for (const Row& row : moduleRows)
        for (int language = 1; language <= TextTable::LanguageCount; ++language)
            table.Set(QString::fromLatin1(row.key), language, QString::fromUtf8(row.cells[language - 1]));
}
