#pragma once

// Command identifiers of the menu, the accelerators and the form's buttons. They are logged
// ("Menu Select ID: %d") and form the help context identifiers, so they never change.

// The document template's resource: menu, accelerators, icon.
inline constexpr int IDR_MAINFRAME = 128;

// Frame and application commands.
inline constexpr int ID_FILE_NEW = 0xE100;
inline constexpr int ID_FILE_OPEN = 0xE101;
inline constexpr int ID_FILE_SAVE = 0xE103;
inline constexpr int ID_FILE_SAVE_AS = 0xE104;
inline constexpr int ID_FILE_MRU_FILE1 = 0xE110; // up to ID_FILE_MRU_FILE1 + 3
inline constexpr int ID_FILE_MRU_COUNT = 4;
inline constexpr int ID_EDIT_COPY = 0xE122;
inline constexpr int ID_EDIT_CUT = 0xE123;
inline constexpr int ID_EDIT_PASTE = 0xE125;
inline constexpr int ID_EDIT_UNDO = 0xE12B;
inline constexpr int ID_APP_ABOUT = 0xE140;
inline constexpr int ID_APP_EXIT = 0xE141;
inline constexpr int ID_HELP_FINDER = 0xE143;
inline constexpr int ID_HELP = 0xE146;
inline constexpr int ID_NEXT_PANE = 0xE150;
inline constexpr int ID_PREV_PANE = 0xE151;
inline constexpr int ID_VIEW_STATUS_BAR = 0xE801;

// Our own menu commands.
inline constexpr int ID_ZONESETUPS_BACKGROUNDMUSIC = 32771;
inline constexpr int ID_ZONESETUP_OPTIONS = 32772;
inline constexpr int ID_SYSTEMINFO_FIRMWARE = 32773;
inline constexpr int ID_SYSTEMINFO_SERIALNUMBERS = 32774;
inline constexpr int ID_SYSTEMINFO_SPLITTERSTATUS = 32775;

// The output list's context menu.
inline constexpr int ID_OUTPUT_COPY = 32800;
inline constexpr int ID_OUTPUT_SELECT_ALL = 32801;
inline constexpr int ID_OUTPUT_SAVE_AS = 32802;

// Connecting the Zone Controller: the Port submenu of System Info with its entries, the help
// page of Help and the status bar's port pane (32810 to 32829).
inline constexpr int ID_SYSTEMINFO_PORT = 32810; // the submenu
inline constexpr int ID_PORT_AUTOMATIC = 32811;
inline constexpr int ID_PORT_FIRST = 32812; // one per converter, up to ID_PORT_FIRST + 13
inline constexpr int ID_PORT_COUNT = 14;
inline constexpr int ID_HELP_CONNECTING = 32826;
inline constexpr int ID_PORT_PANE = 32827;
// Serial device servers on the network: Port > Network port... and the recent ones chosen.
inline constexpr int ID_PORT_NETWORK = 32890;
inline constexpr int ID_PORT_NETWORK_RECENT = 32891; // up to ID_PORT_NETWORK_RECENT + 3
inline constexpr int ID_PORT_NETWORK_RECENT_COUNT = 4;
inline constexpr int ID_PORT_OTHER = 32828; // Other port...: a port typed by its name

// Programming safely: the Controller menu's commands (32830 to 32849).
inline constexpr int ID_CONTROLLER_SENDVERIFY = 32830;
inline constexpr int ID_CONTROLLER_COMPARE = 32831;
inline constexpr int ID_CONTROLLER_RESTORE = 32832;

// Knowing which controller is attached (32870 to 32879).
inline constexpr int ID_SYSTEMINFO_IDENTIFY = 32870;
inline constexpr int ID_SYSTEMINFO_NAME = 32871;

// Setups to and from a spreadsheet's table: File > Import from Spreadsheet... and Export to
// Spreadsheet... (32880 to 32889).
inline constexpr int ID_FILE_IMPORT_SPREADSHEET = 32880;
inline constexpr int ID_FILE_EXPORT_SPREADSHEET = 32881;

// The form's buttons, also reached by the Ctrl+Alt accelerators.
inline constexpr int IDC_SEND_CONFIG = 1001;
inline constexpr int IDC_GET_CONFIG = 1002;
inline constexpr int IDC_CLEAR_ALL = 1003;
inline constexpr int IDC_CLEAR_OUTPUT = 1004;

// Dialog templates of the setup sheets' pages: F1 on a page asks for help with the page's
// template plus HID_BASE_RESOURCE.
inline constexpr int IDD_NAME_SETUP = 130;
inline constexpr int IDD_SYSTEM_SETUP = 131;
inline constexpr int IDD_BACKGROUND_MUSIC = 132;
inline constexpr int IDD_OPTIONS = 133;

// Help context identifiers: a command's is its identifier plus HID_BASE_COMMAND, a window's
// its resource plus HID_BASE_RESOURCE.
inline constexpr unsigned HID_BASE_COMMAND = 0x10000;
inline constexpr unsigned HID_BASE_RESOURCE = 0x20000;

// The installation report: File > Export Report..., File > Print..., View > Installation.
inline constexpr int ID_FILE_EXPORT_REPORT = 32850;
inline constexpr int ID_FILE_PRINT_REPORT = 32851;
inline constexpr int ID_VIEW_INSTALLATION = 32852;

// The window's own commands: Redo, Revert to Saved, Open Report, Open Backups Folder
// (32860 to 32869).
inline constexpr int ID_EDIT_REDO = 32860;
inline constexpr int ID_FILE_REVERT = 32861;
inline constexpr int ID_FILE_OPEN_REPORT = 32862;
inline constexpr int ID_CONTROLLER_BACKUPS_FOLDER = 32863;
