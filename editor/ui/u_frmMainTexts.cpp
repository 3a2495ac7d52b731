#include "u_frmMain.h"

#include "FormTextTable.h"

// The main window's own text table: captions of its menus and actions and
// its keyed texts.
FormTextTable MainFormTexts()
{
    FormTextTable t(QStringLiteral("TfrmMain"));
    auto caption = [&t](const char* name, const char* text) {
        t.SetCaption(QLatin1String(name), {QString::fromUtf8(text)});
    };
    caption("TfrmMain", "Kolvane");
    caption("mnuFile", "File");
    caption("mnuEdit", "Edit");
    caption("mnuView", "View");
    caption("mnuCommunication", "Communication");
    caption("mnuPort", "Port");
    caption("mnuHelp", "Help");
    caption("actNewScheme", "New...");
    caption("actOpenScheme", "Open");
    caption("actSaveScheme", "Save");
    caption("actSaveAsScheme", "Save As...");
    caption("actSchemeOptions", "Scheme options...");
    caption("actClosePage", "Close");
    caption("actCloseAll", "Close All");
    caption("actExit", "Exit");
    caption("actPrint", "&Print...");
    caption("actUndo", "Undo");
    caption("actRedo", "Redo");
    caption("actEditDevice", "Edit Device Config...");
    caption("actGetForthCode", "Show forth code");
    caption("actOpenPort", "Open port");
    caption("actClosePort", "Close port");
    caption("actChangePortSettings", "Change port settings");
    caption("actTransfer", "Transfer code to device");
    caption("actXModemTransfer", "Transfer code to device (XModem)");
    caption("actAbout", "About...");
    caption("mnuCopy", "Copy");
    caption("mnuPaste", "Paste");
    // The palette's hints; the buttons' captions are the element class names
    // and are never translated.
    auto hint = [&t](const char* name, std::initializer_list<const char*> cells) {
        QStringList texts;
        for (const char* cell : cells)
            texts << QString::fromUtf8(cell);
        t.SetHint(QLatin1String(name), texts);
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
    caption("mnuDelete", "Delete");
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
    text("IDS_38", "Please reopen all active diagrams after saving new configuration!");
    text("DeviceRemoved", "The device of this diagram was removed; the diagram has no device now:");
    t.SetText(QStringLiteral("ZoomWholeDocument"), {QStringLiteral("Whole document"), QStringLiteral("Весь документ"),
                                                    QStringLiteral("Cały dokument"), QStringLiteral("Весь документ")});
    t.SetText(QStringLiteral("ZoomDocumentWidth"),
              {QStringLiteral("Document width"), QStringLiteral("Ширина документа"),
               QStringLiteral("Szerokość dokumentu"), QStringLiteral("Ширина документа")});
    hint("btnZoomIn", {"Zoom in"});
    hint("btnZoomOut", {"Zoom out"});
    hint("btnActualSize", {"Actual size"});
    hint("btnUndo", {"Undo"});
    hint("btnRedo", {"Redo"});
    text("Filter", "Ladder Diagram Scheme (*.lds)|*.lds");
    return t;
}
