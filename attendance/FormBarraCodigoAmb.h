#pragma once
// "Lançar procedimento por Código de Barra": collects procedures from
// scanned or typed barcodes (two digits of group, eight of code) into a
// list the outpatient account turns into procedure lines.
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtWidgets/QDialog>
#include <memory>

class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class TCad_CPS;
namespace Ui {
class FormBarraCodigoAmb;
}
namespace db {
class DataSet;
}

class TFormBarraCodigoAmb : public QDialog {
    Q_OBJECT
public:
    explicit TFormBarraCodigoAmb(QWidget* dono);
    ~TFormBarraCodigoAmb() override;

    // The insurer whose table the codes are looked up in (its CBHPM table
    // when it has one, else its fee table).
    void setConvenio(int convenio) { m_convenio = convenio; }
    // Empties the list and shows the dialog modally; Accepted for "Incluir Itens".
    int ShowModalParts();
    // The service key of the last procedure found.
    int CodigoServ() const { return m_codigoServ; }
    // The lines of the list, as shown.
    QStringList linhas() const;
    // Looks the field's text up when it has exactly ten characters; a found
    // procedure is listed and the field emptied for the next code.
    void EditCodBarraChange();

    QLineEdit* EditCodBarra = nullptr;
    QPlainTextEdit* MemoProc = nullptr;
    QPushButton* BitBtn1 = nullptr;   // "Incluir Itens"
    QPushButton* BitBtn2 = nullptr;   // "Fechar"

private:
    std::unique_ptr<Ui::FormBarraCodigoAmb> m_ui;
    int m_convenio = 0;
    int m_codigoServ = 0;
};

namespace barracodigo {
// One list line: the service key in ten digits, the group and code in ten
// characters and the first forty characters of the name.
QString linha(int codigoServ, const QString& grupo, const QString& codigo, const QString& nome);
// On OK, every line of the dialog's list becomes a procedure line of
// `linhas`, in order, priced by the code rule as if typed. Returns the lines
// posted; a refused line ends the launch, those before it stay.
int lancaLinhas(db::DataSet* linhas, const QStringList& lista);
// Scroll Lock in the procedure grid of the attendance window opens the dialog.
void Liga(TCad_CPS* janela);
}  // namespace barracodigo
