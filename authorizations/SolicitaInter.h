#pragma once
// "Solicitação de Internação/Cirurgia/Exame Especializado": the insurer
// authorisation request of an admission, surgery, specialised exam, therapy
// or specialist consultation (SOLICITAGUIA), its procedures (SOLICITAGUIA2)
// and materials (SOLICITAGUIAMM), the exam reports sent along and the
// attached pictures. Created once by its first opener and kept; every save
// commits at once, and what one save writes is stored by one commit.
#include <QtCore/QString>
#include <QtWidgets/QDialog>
#include <exception>
#include <functional>
#include <memory>

class QCloseEvent;
class QComboBox;
class TBancoImagens;

namespace marcacir {
struct PedidoInternamento;
}

namespace Ui {
class TSolicitaInter;
}
namespace db {
class DataSet;
class DataSource;
class Field;
class Query;
}  // namespace db
namespace ui {
class RecordWindow;
}

class TOPMEPLANSERV;

class TSolicitaInter : public QDialog {
    Q_OBJECT
public:
    explicit TSolicitaInter(QWidget* parent = nullptr);
    ~TSolicitaInter() override;

    // Set by the caller before showing: the request to open (0: the requests
    // of the current attendance) and the calling window ("Prescricao" starts
    // a new request with a blank history; cleared by every new request).
    int Solicita = 0;
    QString VemdOnde;

    // Reads the requests again, as each opening does (also public for callers
    // that fill the datasets themselves).
    void Abre();
    // Shows the window on a new admission request of a surgery booking
    // (SolicitaInterMarcacao.cpp): header and first item, linked to the
    // booking, stored by one commit; false when nothing was stored (another
    // station's request for the booking is then shown).
    bool criaDaMarcacao(const marcacir::PedidoInternamento& pedido);

    // The controls of the form, by their names.
    Ui::TSolicitaInter* form() const { return m_ui.get(); }

    // "Gravar" (the request and the attendance's requester data, one commit),
    // "Cancelar-ESC", "Cancelar" (the request with its procedures, materials,
    // report links and pictures), "Importar Histórico".
    void ConfirmarClick();
    void NaoConfirmarClick();
    void BitBtn1Click();
    void ImportarHistoricoClick();
    // "Puxar Exames", "Excluir Exames Anteriores".
    void PuxarExamesClick();
    void ExcluirExamesAnterioresClick();
    // "Seleciona um Kit" of the procedures and of the materials
    // (SolicitaInterKits.cpp): the kit's lines go into the request's items,
    // stored by one commit.
    void SelecionaKitClick();
    void SelecionaKitMMClick();
    // "Solicitação de Autorização Externa (Planserv)": the request's patient
    // in the state insurer's material request (his own, or a new one).
    void PlanservExternaClick();
    TOPMEPLANSERV* OPMEPlanserv = nullptr;
    // A double click on a report of the page "Laudos": attaches or detaches it.
    void GridLaudosDblClick();
    // A double click on a text model of the page "OPME".
    void GridModelosDblClick();
    // The authorship of the request.
    void AuditoriaClick();
    // The bottom bar's guides and e-mail (SolicitaInterImpressao.cpp): the
    // insurer authorisation guide ("Ex.Planserv"), the TISS guide by kind of
    // request, its further pages (the item 5, 10, 15 or 20 on), the state
    // insurer's referral guide, and the request mailed to the insurer.
    void Button1Click();
    void BitBtn3Click();
    void OutrasPaginasClick(int numPagina);
    void BitBtn5Click();
    void BotaoFaxClick();
    // The requesting company of "Escolha da Empresa " (tests replace it);
    // false when cancelled, which keeps the last choice.
    std::function<bool(QString& nome, QString& cnpj)> escolheEmpresa;

    db::DataSet* Solicitacao = nullptr;
    db::DataSet* Solicitacao2 = nullptr;
    db::DataSet* SolicitaguiaMM = nullptr;
    db::DataSet* LCPS1 = nullptr;
    db::Query* LCPS2 = nullptr;
    db::Query* TabReceita = nullptr;
    db::Query* MedicoSolicitante = nullptr;
    db::DataSource* dsSolicitacao = nullptr;
    TBancoImagens* BancoImagens1 = nullptr;
    ui::RecordWindow* estado = nullptr;

    // Hooks tests replace: the attendance number of "Importar Histórico"
    // (empty: stop), the lookups of CID, patient CID, requesting professional
    // and patient.
    std::function<QString()> perguntaAtendimento;
    std::function<QString()> escolheCid;
    std::function<QString()> escolheCidPaciente;
    std::function<QString()> escolheMedico;
    std::function<int()> escolhePaciente;
    std::function<QString(const QString& atual)> escolheProcedimento;
    std::function<int(int atual)> escolheMaterial;
    // The kit chosen in the lookup's "Kits" mode (0: none) and the number of kits.
    struct KitEscolhido {
        int pacote = 0;
        int vezes = 1;
    };
    std::function<KitEscolhido()> escolheKit;

protected:
    void showEvent(QShowEvent* e) override;
    void reject() override;
    // The close drops a request begun with nothing typed and asks about one
    // typed; Esc (reject) stays "Cancelar-ESC".
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void criaDados();
    void ligaLinhas(db::DataSet* d, const char* dono);
    void ligaControles();
    void novaSolicitacao(db::DataSet& s);
    void validaPaciente(db::Field& f);
    void pacienteMudou(db::Field& f);
    void validaCid(db::Field& f);
    void validaProcedimento(db::Field& f);
    void validaMaterial(db::Field& f);
    void depoisGravar(db::DataSet& s);
    void gravaLinhasPendentes();
    void fecha();
    void mostraCid();
    void tipoMudou(bool escolhido);
    void paginaMudou();
    void editaCabecalho();
    void abreLaudos();
    void abreMateriais();
    KitEscolhido escolheUmKit();
    bool lancaProcedimentoDoKit(const QString& codigo, int quantidade);
    void carregaListas();
    void ligaCombo(QComboBox* combo, const QString& campo);
    QString parametro(const QString& nome);
    void ligaImpressao();
    // Stores what is being typed before a guide reads the request.
    void gravaAntesDeImprimir();
    bool conferePrint();
    void escolheSolicitante();
    // The company that prints the attendance's SP/SADT guide from a request
    // (FichaTiss2NaSolicitacao): the request's exams go into its
    // attendance's authorisation items, and that guide prints.
    void sadtDoAtendimento();
    int importaNoAtendimento(int cps);
    // The guides, made on first use and kept (children of the window).
    class Impressos;
    Impressos* m_impressos = nullptr;

    std::unique_ptr<Ui::TSolicitaInter> m_ui;
    QString m_limpaHistorico;
    bool m_laudoPorExame = false;
    bool m_solicitaParaExecutante = false;
    // While a kit writes its lines: each post waits for the kit's one commit.
    bool m_lancandoKit = false;
    // The attendance's refusal of the requester's data during "Gravar",
    // told after the request is stored.
    std::exception_ptr m_recusaAtendimento;
};

// The window of the run, created on first use with `dono` as its owner.
TSolicitaInter& SolicitaInter(QWidget* dono = nullptr);
