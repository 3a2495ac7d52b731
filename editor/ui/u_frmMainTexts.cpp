#include "u_frmMain.h"

#include "FormTextTable.h"

#include <initializer_list>

static QStringList Cells(std::initializer_list<const char*> cells)
{
    QStringList texts;
    for (const char* cell : cells)
        texts << QString::fromUtf8(cell);
    return texts;
}

// The main window's own text table: captions of its menus and actions and
// its keyed texts.
FormTextTable MainFormTexts()
{
    FormTextTable t(QStringLiteral("TfrmMain"));
    // Cells: English, Ukrainian, Polish, Russian; a missing cell shows the
    // English text.
    auto caption = [&t](const char* name, std::initializer_list<const char*> cells) {
        t.SetCaption(QLatin1String(name), Cells(cells));
    };
    caption("TfrmMain", {"Kolvane"});
    caption("mnuFile", {"File", "Файл", "Plik", "Файл"});
    caption("mnuEdit", {"Edit", "Правка", "Edycja", "Правка"});
    caption("mnuView", {"View", "Вигляд", "Widok", "Вид"});
    caption("mnuCommunication", {"Communication", "Зв’язок", "Komunikacja", "Связь"});
    caption("mnuPort", {"Port", "Порт", "Port", "Порт"});
    caption("mnuHelp", {"Help", "Довідка", "Pomoc", "Справка"});
    caption("actNewScheme", {"New...", "Створити...", "Nowy...", "Создать..."});
    caption("actOpenScheme", {"Open", "Відкрити", "Otwórz", "Открыть"});
    caption("actSaveScheme", {"Save", "Зберегти", "Zapisz", "Сохранить"});
    caption("actSaveAsScheme", {"Save As...", "Зберегти як...", "Zapisz jako...", "Сохранить как..."});
    caption("actSchemeOptions", {"Scheme options...", "Параметри схеми...", "Opcje schematu...", "Параметры схемы..."});
    caption("actClosePage", {"Close", "Закрити", "Zamknij", "Закрыть"});
    caption("actCloseAll", {"Close All", "Закрити всі", "Zamknij wszystkie", "Закрыть все"});
    caption("actExit", {"Exit", "Вихід", "Zakończ", "Выход"});
    caption("actPrint", {"&Print...", "&Друк...", "&Drukuj...", "&Печать..."});
    caption("actUndo", {"Undo", "Скасувати", "Cofnij", "Отменить"});
    caption("actRedo", {"Redo", "Повторити", "Ponów", "Повторить"});
    caption("actEditDevice", {"Edit Device Config...", "Змінити конфігурацію пристроїв...",
                              "Edytuj konfigurację urządzeń...", "Изменить конфигурацию устройств..."});
    caption("actGetForthCode", {"Show forth code", "Показати код Forth", "Pokaż kod Forth", "Показать код Forth"});
    caption("actOpenPort", {"Open port", "Відкрити порт", "Otwórz port", "Открыть порт"});
    caption("actClosePort", {"Close port", "Закрити порт", "Zamknij port", "Закрыть порт"});
    caption("actChangePortSettings", {"Change port settings", "Змінити параметри порту", "Zmień ustawienia portu",
                                      "Изменить параметры порта"});
    caption("actTransfer", {"Transfer code to device", "Передати код у пристрій", "Prześlij kod do urządzenia",
                            "Передать код в устройство"});
    caption("actXModemTransfer",
            {"Transfer code to device (XModem)", "Передати код у пристрій (XModem)",
             "Prześlij kod do urządzenia (XModem)", "Передать код в устройство (XModem)"});
    caption("actAbout", {"About...", "Про програму...", "O programie...", "О программе..."});
    caption("mnuCopy", {"Copy", "Копіювати", "Kopiuj", "Копировать"});
    caption("mnuPaste", {"Paste", "Вставити", "Wklej", "Вставить"});
    // The palette's hints; the buttons' captions are the element class names
    // and are never translated.
    auto hint = [&t](const char* name, std::initializer_list<const char*> cells) {
        t.SetHint(QLatin1String(name), Cells(cells));
    };
    hint("btnMakeContact", {"Make contact", "Замикаючий контакт", "Styk zwierny", "Замыкающий контакт"});
    hint("btnBreakContact", {"Break contact", "Розмикаючий контакт", "Styk rozwierny", "Размыкающий контакт"});
    hint("btnAnalogContact", {"Analog contact", "Аналоговий контакт", "Styk analogowy", "Аналоговый контакт"});
    hint("btnPositiveTransition",
         {"Positive transition", "Позитивний перехід", "Zbocze narastające", "Положительный переход"});
    hint("btnNegativeTransition",
         {"Negative transition", "Негативний перехід", "Zbocze opadające", "Отрицательный переход"});
    hint("btnConstant", {"Constant", "Константа", "Stała", "Константа"});
    hint("btnRelayCoil", {"Relay coil", "Котушка реле", "Cewka przekaźnika", "Катушка реле"});
    hint("btnCellSMS", {"Cell SMS", "Стільниковий SMS", "SMS komórkowy", "Сотовый SMS"});
    hint("btnCellVoice", {"Cell voice", "Голосовий виклик", "Połączenie głosowe", "Голосовой вызов"});
    hint("btnTimeOnDelay", {"Time On Delay", "Затримка ввімкнення", "Opóźnienie załączenia", "Задержка включения"});
    hint("btnTimeOffDelay", {"Time Off Delay"});
    hint("btnPulseCounter", {"Pulse counter", "Лічильник імпульсів", "Licznik impulsów", "Счётчик импульсов"});
    hint("btnTimeCounter", {"Time counter", "Лічильник часу", "Licznik czasu", "Счётчик времени"});
    hint("btnDigitalComparator",
         {"Digital comparator", "Цифровий компаратор", "Komparator cyfrowy", "Цифровой компаратор"});
    hint("btnAnalogComparator",
         {"Analog comparator", "Аналоговий компаратор", "Komparator analogowy", "Аналоговый компаратор"});
    hint("btnTimeComparator", {"Time comparator", "Компаратор часу", "Komparator czasu", "Компаратор времени"});
    hint("btnDisplay", {"Display"});
    caption("mnuDelete", {"Delete", "Видалити", "Usuń", "Удалить"});
    auto text = [&t](const char* key, const char* english) {
        t.SetText(QLatin1String(key), {QString::fromUtf8(english)});
    };
    text("IDS_0", "Application started");
    text("IDS_1", "Application close");
    text("IDS_2", "Loading devices list...");
    text("IDS_3", "Diagram is not saved. Do you want to save it now?");
    text("IDS_4", "Loading devices list failed.");
    text("IDS_5", "New diagram created.");
    text("IDS_6", "Creating new diagram cancelled.");
    text("IDS_7", "Loading devices list failed because of time out.");
    text("IDS_8", "Loading diagram file content failed because of time out.");
    text("IDS_9", "Opening port...");
    text("IDS_10", "Port is opened.");
    text("IDS_11", "Port isn't opened. There can be other program uses the chosen port.");
    text("IDS_12", "Port is closed.");
    text("IDS_13", "Closing port...");
    text("IDS_14", "Changing port settings...");
    text("IDS_15", "Port settings changed...");
    text("IDS_16", "Loading port settings...");
    text("IDS_17", "Loading port settings failed because of time out.");
    text("IDS_18", "Do you wish to check forth code before transfer?");
    text("IDS_19", "Port settings loaded.");
    text("IDS_20", "The window with forth code already exist. Do you wish to regenerate code before transfer?");
    text("IDS_21", "Port ");
    text("IDS_22", "Device programming");
    text("IDS_25", "Communication session finished.\r\nDo you want to see communication log?");
    text("IDS_26", "There is no file with name: ");
    // Why a port did not open, after IDS_11; and the Port menu's entry for a
    // device the system does not list (a pseudo-terminal).
    text("PortNoDevice", "Reason: there is no device %s.");
    text("PortNoPermission", "Reason: permission denied for %s.");
    text("PortNoPermissionGroup", "Reason: permission denied for %s. The user must be a member of the group "
                                  "\"%s\", which owns the device (and log in again after joining it).");
    text("PortBusy", "Reason: %s is busy or locked by another program.");
    text("PortNotSerial", "Reason: %s is not a serial device.");
    text("PortOtherFailure", "Reason: %s: %s.");
    text("PortOther", "Other port...");
    text("PortOtherPrompt", "Device file of the port (such as /dev/ttyUSB0 or /dev/pts/3):");
    text("PortOtherInvalid", "\"%s\" is not the path of a device file.");
    text("IDS_38", "Please reopen all active diagrams after saving new configuration!");
    text("DeviceRemoved", "The device of this diagram was removed; the diagram has no device now:");
    t.SetText(QStringLiteral("ZoomWholeDocument"), {QStringLiteral("Whole document"), QStringLiteral("Весь документ"),
                                                    QStringLiteral("Cały dokument"), QStringLiteral("Весь документ")});
    t.SetText(QStringLiteral("ZoomDocumentWidth"),
              {QStringLiteral("Document width"), QStringLiteral("Ширина документа"),
               QStringLiteral("Szerokość dokumentu"), QStringLiteral("Ширина документа")});
    hint("btnZoomIn", {"Zoom in", "Збільшити", "Powiększ", "Увеличить"});
    hint("btnZoomOut", {"Zoom out", "Зменшити", "Pomniejsz", "Уменьшить"});
    hint("btnActualSize", {"Actual size", "Реальний розмір", "Rzeczywisty rozmiar", "Реальный размер"});
    hint("btnUndo", {"Undo", "Скасувати", "Cofnij", "Отменить"});
    hint("btnRedo", {"Redo", "Повторити", "Ponów", "Повторить"});
    text("Filter", "Ladder Diagram Scheme (*.lds)|*.lds");
    return t;
}
