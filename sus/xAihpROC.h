#pragma once
// "Procedimento/Cid Solicitado": the AIH request of an admission. The main
// request is kept in columns of the attendance row (CPS1), the
// complementary requests in AIH_EDITAVEL rows of the attendance. Opened
// modally by the physician's record ("M"), the surgical bulletin ("C") and
// the admission note ("A"), on the attendance the shared CPS1 stands on
// when it opens; the window keeps that attendance whatever moves the
// shared one afterwards.
#include <QtCore/QPointer>
#include <QtCore/QString>
#include <QtWidgets/QDialog>
#include <functional>
#include <memory>

class QComboBox;
class QLabel;

namespace Ui {
class TAihpROC;
}
namespace db {
class Database;
class DataSet;
class Transaction;
class DataSource;
class Query;
}
namespace report {
struct Document;
}

class TAihpROC : public QDialog {
    Q_OBJECT
    Q_PROPERTY(QString veiodeonde MEMBER veiodeonde)
    Q_PROPERTY(QString codigocps MEMBER codigocps)
    Q_PROPERTY(QObject* admissao MEMBER admissao)
    Q_PROPERTY(bool cidSomenteLeitura MEMBER cidSomenteLeitura)
public:
    explicit TAihpROC(QWidget* parent = nullptr);
    ~TAihpROC() override;

    // The caller's letter: "M" physician's record, "C" surgical bulletin,
    // "A" admission note.
    QString veiodeonde;
    // The attendance to open on; empty: the one the shared CPS1 stands on.
    QString codigocps;
    // The admission note window of caller "A" (its ADMISSAOMEDICA dataset).
    QPointer<QObject> admissao;
    // Company parameter CIDPROCAIH as the caller read it: the principal
    // diagnosis comes only from the procedure's CID list.
    bool cidSomenteLeitura = false;

    // The main request: the attendance's row, request columns only.
    db::DataSet* Atendimento = nullptr;
    // The complementary requests of the attendance.
    db::DataSet* AIH = nullptr;
    // The list page.
    db::Query* Lista = nullptr;

    // The complementary requests' dataset on a connection: keyed on the
    // server, each post and delete committed at once (a station's own, in tests).
    static db::DataSet* criaComplementares(db::Database* banco, db::Transaction* tr, QObject* dono);

    // The attendance the window works on (0 before it opened).
    int atendimento() const { return m_cps; }
    // Opens the window's data on the attendance and runs the caller's
    // activation; showing the window does it with `codigocps` or the shared CPS1.
    void abre(int codigocps);

    // Actions of the buttons.
    void Confirmar1Click();
    void NaoConfirmar1Click();
    void IncluirClick();
    void AlterarClick();
    void ExcluirClick();
    void ConfirmarClick();
    void NaoConfirmarClick();
    void ImprimirAIHClick();
    void ImprimirAIHComplementarClick();
    // "Mudança de Procedimento" of either page: the change-of-procedure
    // request of the main request or of the current complementary one.
    void MudancaProcedimentoClick(bool complementar);

    // The lookups, replaced by tests; each returns the chosen value or an
    // empty text when the user gave up. Default: the system's dialogs.
    std::function<QString()> escolheProcedimento;   // 10-character SUS code
    std::function<QString()> escolheCid;
    std::function<QString()> escolheCidPaciente;
    std::function<QString(const QString& codigoAmb)> escolheCidProcedimento;
    // The CID-by-procedure dialog: the procedure chosen for the CID, or empty.
    std::function<QString(const QString& cid)> escolheProcedimentoDoCid;
    // Where a print goes (to the printer when `impressora`); default: the
    // printer or the preview window.
    std::function<void(const report::Document&, bool impressora)> mostraImpressao;

    template <class T>
    T* controle(const char* nome) const
    {
        return findChild<T*>(QLatin1String(nome));
    }

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void criaDados();
    void ligaControles();
    void ligaBusca(const char* botao, std::function<void()> acao);
    void ativa();
    void paginaMudou(int pagina);
    void estadoPrincipal();
    void estadoComplementar();
    void mostraTipoERisco(db::DataSet* ds, const char* campoTipo, QComboBox* tipo, QLabel* rotuloRisco, QComboBox* risco);
    void procedimentoMudou(bool complementar);
    void importaDadosANS(const char* campoCid);
    void abreComplementares(int indice);
    void buscaCid(db::DataSet* ds, const char* campo, int tipo, const QString& procedimento);
    void buscaProcedimento(db::DataSet* ds, const char* campo);
    void cidProc(bool complementar);
    void imprime(const report::Document& doc, bool impressora);
    // Stands the shared attendance, patient and birth record on this
    // window's attendance (the print forms read them).
    void posicionaCompartilhados();
    // The risk text the main request prints: its page's risk list for an obstetric request.
    QString riscoPrincipal() const;
    bool riscoFalta(const QString& tipo, const QString& risco) const;
    db::DataSet* editavel(db::DataSet* ds);
    QString medicoLogado() const;

    std::unique_ptr<Ui::TAihpROC> m_ui;
    db::DataSource* m_fonteAtendimento = nullptr;
    db::DataSource* m_fonteAIH = nullptr;
    db::DataSource* m_fonteLista = nullptr;
    int m_cps = 0;
    bool m_mostrando = false;
};
