#pragma once
// "Tela Deletados da Conta": what was deleted from the account of an
// admission (treatments, procedure and fee lines, materials and medicines
// lines), read from the database's logs, and the recovery of one chosen row
// at a time into the account. Opened modally from the attendance window's
// button "Aud." (SpeedButton63).
#include <QtWidgets/QDialog>

class QPushButton;
class QTabWidget;
class TCad_CPS;

namespace db {
class DataSource;
class Query;
}  // namespace db
namespace ui {
class DBGrid;
}

class TFDeletados_CPSINT : public QDialog {
public:
    explicit TFDeletados_CPSINT(QWidget* dono);

    // Lists what the admission lost; the recovery buttons follow the user's
    // right "Recuperar Tratamento".
    void abre(int cps);

    // "Recuperar Tratamento": the chosen deleted treatment.
    void BitBtn1Click();
    // "Recuperar Hon/Taxas": the chosen procedure or fee line.
    void BitBtn4Click();
    // "Recuperar MatMeds": the chosen materials and medicines line.
    void BitBtn5Click();

    db::Query* delTratamento = nullptr;
    db::Query* DelHonTaxas = nullptr;
    db::Query* delmatmed = nullptr;
    db::Query* HonSemTratamento = nullptr;
    db::Query* DelMatmedSemTrat = nullptr;
    QPushButton* BitBtn1 = nullptr;
    QPushButton* BitBtn4 = nullptr;
    QPushButton* BitBtn5 = nullptr;
    QTabWidget* PageControl1 = nullptr;

private:
    // Deletes the log row under the list's current row, which the database
    // turns into the row given back to the account; then shows it all again.
    void recupera(db::Query* lista, const QString& tabela);
    void reabreTudo();

    int m_cps = 0;
};

namespace deletadosconta {

// Connects the attendance window's button to the window (one line in the
// window's creation).
void Liga(TCad_CPS* janela);
// Opens the window modally on the attendance shown.
void Mostra(TCad_CPS* janela);

}  // namespace deletadosconta
