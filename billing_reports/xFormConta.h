#pragma once
// "Imprimindo Conta de Internamento...": the account parts of the current
// admission (Dados()->CPS1) to mark, the period, the classes and the options
// of the account print, and the prints made from them: the standard account
// (TFicha_Interna2), the TISS guides of the admission, the audit account and
// the physician-fee report with its export into the financial database.
#include <QtCore/QDateTime>
#include <QtCore/QString>
#include <QtWidgets/QDialog>
#include <functional>
#include <memory>

#include "billing_reports/OpcoesConta.h"

class QCheckBox;
class QDateEdit;
class QGroupBox;
class QLineEdit;
class QListWidget;
class QMenu;
class QPushButton;
class QComboBox;
class QTabWidget;
class QFrame;
class TFicha_Interna2;
namespace db {
class DataSet;
class DataSource;
class Query;
}
namespace report {
struct Document;
class Report;
}
namespace ui {
class CheckDBGrid;
}
namespace Ui {
class FormConta;
}

class TFormConta : public QDialog {
    Q_OBJECT
public:
    explicit TFormConta(QWidget* parent = nullptr);
    ~TFormConta() override;

    // Set by callers (see the account page and the full-record output).
    QString LimparTratamento = QStringLiteral("S");
    QString TipoAtendConta;
    QString SalvarArquivo;   // empty, "prepare" or the path of a PDF file
    // The account print laid out by a "prepare" request, for the caller's composite report.
    std::unique_ptr<TFicha_Interna2> ContaPreparada;

    // The account parts of the attendance; MARCADO is the window's own mark.
    db::DataSet* Inter2 = nullptr;
    db::DataSource* xInter2 = nullptr;

    ui::CheckDBGrid* CheckDBGrid1;
    QTabWidget* PageControl1;
    QGroupBox* w_Datas;
    QDateEdit* w_Data1;
    QDateEdit* w_Data2;
    QLineEdit* w_hora1;
    QLineEdit* w_hora2;
    QCheckBox* CheckBox3;   // "Imprimir Tudo"
    QGroupBox* w_TipodeConta;
    QGroupBox* w_Condens;
    QGroupBox* w_Condens1;
    QGroupBox* w_Pacote;
    QGroupBox* w_Transf;
    QGroupBox* w_Cobranca;
    QGroupBox* w_ImprimeData;
    QGroupBox* w_NomeMedico;
    QCheckBox* Auditoria;
    QCheckBox* CheckBox2;     // standard account straight to the printer
    QCheckBox* ckb_cpadrao;
    QCheckBox* CheckBox1;     // TISS guides straight to the printer
    QListWidget* CheckListBoxTipo;
    QCheckBox* CheckBox4;     // "a Preço de Custo"
    QCheckBox* CheckBox6;     // business unit
    QComboBox* DBLookupComboBox1;
    QPushButton* w_Preview;   // "Conta Padrão"
    QPushButton* BitBtn1;     // "&TISS"
    QPushButton* w_Fechar;
    QPushButton* SpeedButton1;
    QPushButton* SpeedButton2;
    QPushButton* SpeedButton3;
    QPushButton* SpeedButton4;
    QFrame* Panel1;
    QMenu* PopupMenu1;

    // The chosen item of a radio group, and choosing one by its caption.
    static QString Opcao(const QGroupBox* grupo);
    static void DefineOpcao(QGroupBox* grupo, const QString& legenda);
    // Whether the class of that letter is checked in "Quadros a Imprimir".
    bool ClasseMarcada(QChar letra) const;
    // The marked lines and options as the prints take them.
    OpcoesConta Opcoes() const;
    // The period lock's block length in days (0: no lock).
    int DiasTrava() const { return m_diasTrava; }

    void FormActivate();
    void w_Data1Change();
    void CheckDBGrid1CellClick();
    void SpeedButton1Click();   // mark all
    void SpeedButton2Click();   // unmark all
    void SpeedButton3Click();   // mark those not invoiced
    void SpeedButton4Click();   // mark those of the current line's period
    void CheckBox3Click();
    void CondensClick();
    void PacoteClick();
    void CheckBox4Click();
    void CheckBox6Click();
    void BitBtn1Click();
    void w_PreviewClick();
    // Pop-up menu of the TISS button (billing_reports/xFormContaTiss.cpp).
    void ResumodeInternao1Click();
    void N4ResumodeInternaoVerso1Click();
    void GuiadeOutrasDespesas1Click();
    void HonorrioIndividual1Click();
    void N5ContaAuditoria1Click();
    void N6ResumodeInternaoOutrasDespesas1Click();
    void N7ExportarHonorrios1Click();
    // The whole record of the attendance (billing_reports/xFormContaProntuario.cpp).
    void ProntuarioCompleto1Click();

    // Where an interactive print goes: a preview by default, the printer when
    // `direto`. Tests replace it to read the pages.
    std::function<void(report::Report&, bool direto)> mostra;
    // Where a document made of several prints goes: the preview.
    std::function<void(const report::Document&)> mostraDocumento;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    void marcaTodas(const QString& valor);
    void recarrega();
    void checaHonorarioIndividual();
    // The marked lines, in list order; the list is left on the row it was on.
    void marcadas(QList<int>* partes, QList<int>* tratamentos, int* ultimoTratamento = nullptr,
                  int* ultimoConvenio = nullptr) const;
    // Gives a print to its output: PDF when SalvarArquivo names a file, else
    // the printer or the preview.
    void saida(report::Report& r, bool direto, bool pdfPermitido, const QString& arquivo);
    // SalvarArquivo, taken: a request is used once.
    QString tomaArquivo();

    std::unique_ptr<Ui::FormConta> m_ui;
    int m_diasTrava = 0;
};

// The window of the run, created on first use with the given owner.
TFormConta* FormConta(QWidget* dono = nullptr);
