#pragma once
// The save of the attendance record window: the new row's defaults, the
// requester copy, and the save with its checks, the posting of the header
// and what a save sets in motion (guide number, treatments, notes row, first
// account item, bed periods, totals, discharge).
#include <QtCore/QList>
#include <QtCore/QPointer>
#include <QtCore/QString>
#include <functional>
#include <optional>

#include "data/InternacaoAberta.h"

namespace db {
class DataSet;
}

class QDialog;
class QWidget;
class TEscolhaPrioridade;
class TFormWebService;
class TInsInter2;

class TGravaCPS {
public:
    // `janela` is the attendance window: the save shows its pages and
    // focuses its fields by object name ("Tela2", "tsGeral", "w_CodAtend",
    // "w_Origem", "w_NumeroObito", "w_CidObito"); null in tests that need none.
    explicit TGravaCPS(QWidget* janela = nullptr);
    ~TGravaCPS();
    TGravaCPS(const TGravaCPS&) = delete;
    TGravaCPS& operator=(const TGravaCPS&) = delete;

    // Include action: appends a CPS1 row with its totals at zero and the
    // company's default insurer. Returns the object name of the field the
    // clerk starts in ("w_TipoAtende", "w_Paciente" or "w_Convenio").
    QString IncluiAtendimento();
    // "Copiar Executante para Solicitante": the responsible professional
    // becomes the requester of the attendance being edited or inserted.
    void CopiaSolicitante();
    // Stands the shared user row on the main window's user when it stands
    // on another one (the save and the window's cancel both need it).
    static void PosicionaUsuario();
    // The whole save (button Confirmar, and the entry of the procedure
    // grids); a refusal shows its message and ends in db::Abort.
    void ActGravarExecute();

    // Window values the save reads; the window sets them when it is created.
    bool SelecionaPrioridade = false;
    QString xLeitoEmergencia;
    // Codes of the attendance being stored: the main one and, from a
    // surgical booking, the second and third procedure. The second and third
    // are cleared once the attendance they came with is stored.
    QString m_CodigoAmb, m_CodigoAmb1, m_CodigoAmb2, m_medicos;

    // Company parameters "CodUNIMED" and "cpfsolicita", read on first use.
    QString CodUNIMED();
    QString cpfsolicita();

    // Detail rows of the window's pages (accompanying physicians, CIDs) that
    // a save of a stored attendance posts in its unit of work, with the
    // nutrition row, when they are being typed.
    QList<db::DataSet*> DetalhesPagina;

    // Shows a dialog modally and returns its result; tests answer here.
    std::function<int(QDialog&)> exibeModal;
    // The window's card-machine fill-in of the insurers paid by card machine.
    std::function<void()> preencheMaquineta;

    // The small windows of the save, created on first use.
    TEscolhaPrioridade* EscolhaPrioridade();
    TInsInter2* InsInter2();
    TFormWebService* FormWebService();

private:
    // The steps of the save, in its order.
    bool passosAntesDoPost();
    void gravaUnidade(bool inserindo, bool editando);
    void verificaAntesDoPost(bool inserindo, bool editando);
    void seguimentoNovo();
    void lancaTratamentos();
    bool lancaTratamentoDoCodigo(const QString& codigo, bool comProcedimento);
    void avisaSemTratamento(const QString& texto);
    void abreTratamentoManual();
    void ocupaLeito();
    void periodosAlterados();
    void permanenciaEmergencia();
    void historicoSolicitacao();
    void matriculaDoPaciente();
    bool recusaIdentidade();
    bool novaInternacao(bool inserindo, int tipo, int tipoConvenio);
    void pesquisaSatisfacao();
    void enviaWhatsapp();

    void mostraPagina(const char* nome);
    void foca(const char* nome);
    QString textoDoCampo(const char* nome) const;

    QWidget* m_janela;
    std::optional<QString> m_codUnimed, m_cpfSolicita;
    QPointer<TEscolhaPrioridade> m_escolhaPrioridade;
    QPointer<TInsInter2> m_insInter2;
    QPointer<TFormWebService> m_formWebService;

    // Kept before the discharge step; the later steps test these.
    enum class Estado { Navegando, Editando, Inserindo };
    Estado m_estado = Estado::Navegando;
    int m_codigoPac = 0;
    QString m_principal;
    // The deactivation of a dead patient agreed on, carried out once the
    // header is stored.
    bool m_desativaPaciente = false;
    // A treatment has to be entered by hand once the save is over.
    bool m_tratamentoManual = false;
    // The exam-results login goes by WhatsApp once the save is stored.
    bool m_enviaWhatsapp = false;
    // This save clears a discharge that was stored.
    bool m_desfazAlta = false;
    // The patient's open admission that refused this save; offered once the
    // save's transaction has ended.
    std::optional<internacoes::Aberta> m_internado;
};
