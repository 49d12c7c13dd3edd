#pragma once
// "Exames de Intercorrência": the exam orders of an attendance or an
// inpatient stay (EXAMES1) and their items (EXAMES2). The window works on
// the attendance of the order it shows, never on the shared one; the
// number of a new order is drawn from its generator by the save; what
// refuses a change (printed, taken into the account, collected) is read as
// stored when the change starts; every item passes one procedure check
// however it is added (exams/RegrasNotaExame).
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtWidgets/QWidget>
#include <functional>
#include <memory>
#include <optional>

#include "exams/RegrasNotaExame.h"

class QAbstractButton;
class QCheckBox;
class QMenu;
class QPushButton;
class TBancoImagens;
class TIncluirPacote2;
class TInsGaso;
class TMatMedNotaExame;

namespace Ui {
class TCad_NotaExame;
class BarraExames;
}
namespace db {
class DataSet;
class DataSource;
class Field;
class Query;
}
namespace ui {
class RecordWindow;
}
namespace report {
struct Document;
}

class TCad_NotaExame : public QWidget {
    Q_OBJECT
public:
    explicit TCad_NotaExame(QWidget* parent = nullptr);
    ~TCad_NotaExame() override;

    // The form's controls, by the names the window gives them.
    Ui::TCad_NotaExame* form() const { return m_ui.get(); }

    db::DataSet* Exames1 = nullptr;
    db::DataSet* Exames2 = nullptr;
    db::Query* Inter2 = nullptr;
    db::Query* Especialidade = nullptr;
    db::Query* Lista = nullptr;
    db::Query* LAUDOSLAB = nullptr;
    db::DataSource* DataSource = nullptr;
    db::DataSource* DataSource1 = nullptr;
    db::DataSource *xInter2 = nullptr, *xLista = nullptr, *xLaudos = nullptr;
    ui::RecordWindow* estado = nullptr;
    // Copies of a printed order (company parameter NumCopiaSolExames), read
    // when the window is made.
    QString xNumCopiaSolExames;

    // The actions of the window.
    void ActIncluirExecute();
    void ActGravarExecute();
    void ActCancelarExecute();
    void ExcluirClick();
    void Button1Click();
    void Button2Click();
    void Button3Click();
    void Button4Click();
    void BotaoCodigoClick();
    // Shows order `numero`; "Registro não Encontrado!" and the last order when there is none.
    bool VaiPara(qint64 numero);
    void DBGrid5DblClick();
    void SpeedButton1Click();
    void PesquisaCIDClick();
    void SpeedButton6Click();
    void SpeedButton8Click();
    void SpeedButton14Click();
    void Edit1Exit();
    void wPesqExameChange(const QString& texto);
    void SpeedButton19Click();
    void BotaoAuditoriaClick();
    void DBGrid3Lookup(db::Field* campo, int tecla, const QString& inicial);
    void DBGrid3TitleClick(int coluna);
    // Include and delete by the user's rights (each action asks again).
    void AplicaDireitos();

    // The quick ways of the tab "Exames" (exams/ItensRapidosNotaExame):
    // the package dialog, a configurable exam button (its tag a package),
    // "Torax P.A." and "E.C.G." (tags 40805018 and 40101010), the
    // selectable packages and the quantity from a time interval.
    void SpeedButton28Click();
    void BotaoExameClick(QAbstractButton* botao);
    void BitBtn41Click(QAbstractButton* botao);
    void SpeedButton11Click();
    void SpeedButton33Click();
    // Package `pacote` into the order shown, `quantidade` packages.
    void InserePacote(int pacote, int quantidade);
    Ui::BarraExames* barraExames() const { return m_barra.get(); }
    // The dialogs, made on first use and kept.
    TIncluirPacote2* IncluirPacote2 = nullptr;
    TInsGaso* InsGaso = nullptr;

    // The order shown (0 when none) and its attendance.
    qint64 numeroAtual() const;
    qint64 atendimento() const;

    // The pickers, replaced by tests; by default the system's lookups.
    std::function<int()> escolheProfissional;
    std::function<QString()> escolheCID;
    std::function<qint64()> escolheAtendimento;
    std::function<double()> escolheNoMapa;
    struct ProcedimentoEscolhido {
        int codigoServ = 0;
        QString codigoAMB, grupoSus;
    };
    std::function<std::optional<ProcedimentoEscolhido>(const QString& inicial)> escolheProcedimento;
    std::function<int()> escolheMaterial;
    std::function<QString(const QString& codigo)> escolheMnemonico;
    // The codes ticked in the selectable packages (none when abandoned),
    // the kit quantity of the configurable buttons and the package list of
    // the package dialog.
    std::function<std::optional<QStringList>()> escolheSelecionaveis;
    std::function<int()> quantidadeKit;
    std::function<QString()> escolhePacote;

    // ---- what leaves the order (Cad_NotaExameSaidas.cpp): its prints,
    // the mark that it was sent, the signed PDF, the laboratory's file.
    void ActImprimirExecute();
    void BitBtn2Click();
    void BitBtn4Click();
    void BotaoAssinaturaAvancadaClick();
    void ExportaoXML1Click();
    QPushButton* BitBtn1 = nullptr;   // print the request (Ctrl+I)
    QPushButton* BitBtn2 = nullptr;   // print the specialist evaluation
    QPushButton* BitBtn4 = nullptr;   // send to the diagnostic sector
    QPushButton* BotaoAssinaturaAvancada = nullptr;
    QCheckBox* CheckBox1 = nullptr;   // "Direto p/ Impressora"
    QMenu* PopupMenu1 = nullptr;      // of the items and the orders grids
    // Prints (direto, in copies) or previews a sheet; false with the reason
    // when it could not. Tests replace it.
    std::function<bool(const report::Document& doc, bool direto, int copias, QString* erro)> mostraImpressao;
    // Opens the signer's page for a file of the record folder. Tests replace it.
    std::function<void(const QString& nome)> abrePaginaAssinatura;
    // The tab "Mat/Med": the order's stock request (none without a stock database).
    TMatMedNotaExame* MatMed = nullptr;

protected:
    bool eventFilter(QObject* o, QEvent* e) override;
    void showEvent(QShowEvent* e) override;
    bool event(QEvent* e) override;

private:
    void criaDados();
    void ligaRegrasCabecalho();
    void ligaRegrasItens();
    void ligaControles();
    void montaGrades();
    void mostra(const QString& where, const QVariant& chave = QVariant());
    void mostraUltimo();
    void cabecalhoMudou();
    void estadoMudou();
    void mostraPaciente(qint64 cps);
    void reabreInter2(qint64 cps);
    void mostraColunaGrupo();
    void reabreItens();
    // The consultation item of a specialist evaluation of a public-system
    // insurer (or company), when the order has no item.
    void garanteConsulta();
    void agendaConsulta();
    void poeNoCabecalho(const char* coluna, const QVariant& valor);
    bool editandoCabecalho() const;
    bool incluindoCabecalho() const;
    void travasCabecalho(bool apagando);
    void ligaBarraExames();
    void barraMudou();
    void exigeDireitoItens();
    bool notaExameItensEditando() const;
    // One item appended with its code (and group and quantity) and stored;
    // a refusal of its check leaves nothing behind and is thrown on.
    void adicionaItem(const QString& grupo, const QString& codigo, int quantidade);

    void montaSaidas();
    void saidasMudaram();
    // Prints the request (or the evaluation); with `pdf` also writes it into
    // the record folder. True when the sheet went out.
    bool imprimeFicha(bool avaliacao, bool pdf);
    // Marks the order sent when it is not yet (its locks as stored apply).
    void marcaEnviado();
    bool itemPendenteGravado();
    int m_tagImprimir = 0;   // 7 while the request prints for signing

    std::unique_ptr<Ui::TCad_NotaExame> m_ui;
    std::unique_ptr<Ui::BarraExames> m_barra;
    // The image bank on the "Imagens" page: the order's professional's
    // entries (his initials and signature), read when the page shows.
    TBancoImagens* BancoImagens1 = nullptr;
    notaexame::PacienteExame m_paciente;
    qint64 m_pacienteDe = -1;
    int m_grupoConvenio = 0;
    QString m_enderecoWebLaudos;
    QString m_ordemItens = QStringLiteral("CODIGOAMB");
    bool m_ordemDesc = false;
    bool m_consultaAgendada = false;
    bool m_preenchendo = false;
    qint64 m_incluido = -1;   // the order this window made last
};
