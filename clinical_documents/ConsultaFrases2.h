#pragma once
// The phrase lookup: the professional picks one of the standard phrases kept
// for him, or for everyone, in FRASESPROF. The list narrows as he types
// (1.1 s after the last key, or at once on Enter) to the phrases that contain
// the typed text. The chosen phrase reaches the caller through the clipboard;
// its structured parts through the current row of Query1.
//
// Callers create it once, show it modally and act only on Accepted.
#include <QtCore/QString>
#include <QtWidgets/QDialog>
#include <memory>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTimer;

namespace Ui {
class TConsultaFrases2;
}
namespace db {
class DataSource;
class Query;
}
namespace ui {
class DBGrid;
}

class TConsultaFrases2 : public QDialog {
    Q_OBJECT
public:
    explicit TConsultaFrases2(QWidget* parent = nullptr);
    ~TConsultaFrases2() override;

    // One tick of the search timer (100 ms): searches once typing paused.
    void Timer1Timer();
    // Title click: orders by the column, the other way round each time.
    void DBGrid1TitleClick(int coluna);

    // Ticks since the last key, and whether something was typed since the last search.
    int w_Tempo = 0;
    bool w_Digitou = false;

    QLabel* w_TextoBusca = nullptr;
    QLineEdit* w_Busca = nullptr;
    ui::DBGrid* DBGrid1 = nullptr;
    QPlainTextEdit* w_Frase = nullptr;
    QPushButton* BitBtn1 = nullptr;
    QPushButton* BitBtn2 = nullptr;
    QTimer* Timer1 = nullptr;
    db::Query* Query1 = nullptr;
    db::DataSource* DataSource1 = nullptr;

    void done(int resultado) override;

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void FormActivate();
    void okPadrao(bool sim);

    std::unique_ptr<Ui::TConsultaFrases2> m_ui;
};
