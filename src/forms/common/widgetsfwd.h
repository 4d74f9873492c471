#pragma once
// The Qt classes that window headers name only by pointer: a header includes
// this in place of a list of its own, and its .cpp includes the classes it uses.
class QCheckBox;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QShowEvent;
class QSpinBox;
class QStandardItem;
class QStandardItemModel;
class QTabWidget;
class QTableView;
class QTableWidget;
class QTimeEdit;
class QVBoxLayout;
class QWidget;
