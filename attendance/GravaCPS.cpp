#include "attendance/GravaCPS.h"

#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QList>
#include <QtCore/QStringList>
#include <QtCore/QVariant>
#include <QtWidgets/QDialog>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QStackedWidget>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QWidget>
#include <exception>
#include <utility>

#include "attendance/EscolhaPrioridade.h"
#include "attendance/EstadoCPS.h"
#include "attendance/FormWebService.h"
#include "attendance/InsInter2.h"
#include "attendance/NumeraTiss.h"
#include "data/Acessos.h"
#include "core/Datas.h"
#include "data/DadosAtendimento.h"
#include "data/DadosConta.h"
#include "data/DadosConvenios.h"
#include "data/DadosEmpresa.h"
#include "data/DadosInternacao.h"
#include "data/DadosPacientes.h"
#include "data/DadosUsuarios.h"
#include "data/InternacaoAberta.h"
#include "data/MarcacaoAtendida.h"
#include "data/OcupacaoLeito.h"
#include "inpatient/PeriodosLeito.h"
#include "data/Parametros.h"
#include "data/Sessao.h"
#include "data/Arquivos.h"
#include "data/CamposRegra.h"
#include "data/U_SGBD.h"
#include "data/WhatsApp.h"
#include "patients/SenhaWeb.h"
#include "platform/db/DataSet.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/os/IniFile.h"
#include "platform/os/Log.h"
#include "platform/ui/Messages.h"

namespace {

// One row of a statement of the main database, every value bound.
QVariantMap gravaLinha(const QStringList& sql, const QVariantMap& params = {})
{
    db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
    q.setSql(sql);
    for (auto it = params.begin(); it != params.end(); ++it) q.setParam(it.key(), it.value());
    q.open();
    QVariantMap r;
    if (!q.isEmpty())
        for (const QString& nome : q.fieldNames()) r.insert(nome, q.fieldByName(nome)->value());
    q.close();
    return r;
}

// Runs a statement of the main database in its transaction, without committing.
int gravaExecuta(const QString& sql, const QVariantMap& params)
{
    db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
    q.setSql(sql);
    for (auto it = params.begin(); it != params.end(); ++it) q.setParam(it.key(), it.value());
    return q.execSQL();
}

// Statements that belong together: stored together, or undone together when
// one of them fails. Inside the save's unit they are stored with the save.
template <typename F>
void gravaJuntos(F&& passos)
{
    db::TransactionUnit juntos(SGBD()->TransFatura);
    passos();
    juntos.store();
}

QString gravaTx(db::Query* q, const char* nome) { return regra::txAberto(q, nome).trimmed(); }

bool gravaDataVazia(db::Query* q, const char* nome)
{
    db::Field* f = q && q->active() ? q->findField(QLatin1String(nome)) : nullptr;
    if (!f || f->isNull()) return true;
    const QDateTime d = f->asDateTime();
    return !d.isValid() || d.date() <= core::DataZero();
}

QDate gravaDia(db::Query* q, const char* nome) { return regra::data(q, nome).date(); }

void gravaPosicionaConvenio(TDados& d)
{
    const int convenio = regra::inteiro(DadosAtendimento()->CPS1, "CONVENIO");
    if (!DadosConvenios()->Convenio->active()) DadosConvenios()->Convenio->open();
    if (regra::inteiro(DadosConvenios()->Convenio, "CONVENIO") != convenio) DadosConvenios()->Convenio->locate(QStringLiteral("CONVENIO"), {convenio});
}

// Council type of the professional to the requester's council code.
QString gravaConselhoParaSolicitante(const QString& tipoConselho)
{
    static const QList<QPair<QString, QString>> tabela{
        {QStringLiteral("OUT"), QStringLiteral("99")},     {QStringLiteral("CRN"), QStringLiteral("36")},
        {QStringLiteral("CRO"), QStringLiteral("02")},     {QStringLiteral("CRP"), QStringLiteral("09")},
        {QStringLiteral("CRFA"), QStringLiteral("06")},    {QStringLiteral("CREFITO"), QStringLiteral("03")},
        {QStringLiteral("CREFONO"), QStringLiteral("04")}, {QStringLiteral("COREN"), QStringLiteral("38")},
    };
    const QString t = tipoConselho.trimmed().toUpper();
    for (const auto& [conselho, codigo] : tabela)
        if (t == conselho) return codigo;
    return QStringLiteral("01");
}

// Consultation codes that keep an outpatient attendance's regime.
bool gravaCodigoConsulta(const QString& codigo)
{
    static const QStringList consultas{
        QStringLiteral("10101012"), QStringLiteral("00010014"), QStringLiteral("00010510"), QStringLiteral("00014700"),
        QStringLiteral("00014800"), QStringLiteral("00014900"), QStringLiteral("00015000"), QStringLiteral("00015100"),
        QStringLiteral("00015200"), QStringLiteral("00015300"), QStringLiteral("00015400"), QStringLiteral("00015500"),
        QStringLiteral("00015600"), QStringLiteral("00016004")};
    return consultas.contains(codigo.trimmed());
}

int gravaUsuario(TDados& d) { return DadosUsuarios()->Vendedor && DadosUsuarios()->Vendedor->active() ? regra::inteiro(DadosUsuarios()->Vendedor, "CODIGO") : 0; }

int gravaIdade(TDados& d)
{
    d.FixaPaciente(QString::number(regra::inteiro(DadosAtendimento()->CPS1, "CODIGOPAC")));
    return core::CalculaIdade(regra::data(DadosPacientes()->Paciente, "NASC").date(), gravaDia(DadosAtendimento()->CPS1, "A_DATAFAT"));
}

// Discharge date from which the identity document is asked for.
const QDate gravaInicioIdentidade(2021, 9, 3);

}  // namespace

TGravaCPS::TGravaCPS(QWidget* janela) : m_janela(janela)
{
    exibeModal = [](QDialog& dlg) { return dlg.exec(); };
}

TGravaCPS::~TGravaCPS()
{
    // Windows made without an owner window are this object's.
    if (!m_janela) {
        delete m_escolhaPrioridade.data();
        delete m_insInter2.data();
        delete m_formWebService.data();
    }
}

// ---------------------------------------------------------------- window helpers

void TGravaCPS::mostraPagina(const char* nome)
{
    if (!m_janela) return;
    QWidget* pagina = m_janela->findChild<QWidget*>(QLatin1String(nome));
    if (!pagina) return;
    // A page of a tab control lives in the control's stack.
    for (QWidget* w = pagina; w && w != m_janela; w = w->parentWidget()) {
        if (auto* pilha = qobject_cast<QStackedWidget*>(w->parentWidget())) {
            if (auto* abas = qobject_cast<QTabWidget*>(pilha->parentWidget()))
                abas->setCurrentWidget(w);
            else
                pilha->setCurrentWidget(w);
        }
    }
    pagina->show();
}

void TGravaCPS::foca(const char* nome)
{
    if (!m_janela) return;
    if (QWidget* w = m_janela->findChild<QWidget*>(QLatin1String(nome))) w->setFocus();
}

QString TGravaCPS::textoDoCampo(const char* nome) const
{
    if (!m_janela) return QString();
    auto* e = m_janela->findChild<QLineEdit*>(QLatin1String(nome));
    return e ? e->text().trimmed() : QString();
}

TEscolhaPrioridade* TGravaCPS::EscolhaPrioridade()
{
    if (!m_escolhaPrioridade) m_escolhaPrioridade = new TEscolhaPrioridade(m_janela);
    return m_escolhaPrioridade;
}

TInsInter2* TGravaCPS::InsInter2()
{
    if (!m_insInter2) m_insInter2 = new TInsInter2(m_janela);
    return m_insInter2;
}

TFormWebService* TGravaCPS::FormWebService()
{
    if (!m_formWebService) m_formWebService = new TFormWebService(m_janela);
    return m_formWebService;
}

QString TGravaCPS::CodUNIMED()
{
    if (!m_codUnimed) m_codUnimed = LeParametro(QStringLiteral("CodUNIMED"));
    return *m_codUnimed;
}

QString TGravaCPS::cpfsolicita()
{
    if (!m_cpfSolicita) m_cpfSolicita = LeParametro(QStringLiteral("cpfsolicita"));
    return *m_cpfSolicita;
}

// ---------------------------------------------------------------- include

void TGravaCPS::PosicionaUsuario()
{
    if (const QString& usuario = Sessao().UsuarioEmUso; !usuario.isEmpty() && regra::tx(DadosUsuarios()->Vendedor, "CODIGO") != usuario) {
        if (!DadosUsuarios()->Vendedor->active()) DadosUsuarios()->Vendedor->open();
        DadosUsuarios()->Vendedor->locate(QStringLiteral("CODIGO"), {usuario.toInt()});
    }
}

QString TGravaCPS::IncluiAtendimento()
{
    EstadoCPS::RevisaoPendente = true;
    db::DataSet* c = DadosAtendimento()->CPS1;
    if (!c->active()) c->open();
    if (c->state() != db::State::Browse) return QString();
    mostraPagina("Tela1");
    c->append();
    regra::poe(c, "VALORTOTAL", 0);
    regra::poe(c, "TOTALMATMED", 0);
    regra::poe(c, "DESCONTO", 0);
    QString padrao = LeParametro(QStringLiteral("conveniopadrao")).trimmed();
    if (padrao.isEmpty()) padrao = QStringLiteral("0");
    if (padrao != QLatin1String("0")) {
        bool ok = false;
        const int convenio = padrao.toInt(&ok);
        if (!ok) regra::recusa(ui::MsgKind::Error, QStringLiteral("'%1' não é um valor inteiro válido").arg(padrao));
        regra::poe(c, "CONVENIO", convenio);
        return QStringLiteral("w_TipoAtende");
    }
    return LeParametro(QStringLiteral("IniciaCodigoPac")) == QLatin1String("S") ? QStringLiteral("w_Paciente")
                                                                                : QStringLiteral("w_Convenio");
}

// ---------------------------------------------------------------- requester copy

void TGravaCPS::CopiaSolicitante()
{
    TDados& d = *Dados();
    db::DataSet* c = DadosAtendimento()->CPS1;
    if (!c->active() || (c->state() != db::State::Insert && c->state() != db::State::Edit)) return;
    const int medico = regra::inteiro(c, "MEDRESP");
    if (medico == 0) return;
    // The responsible professional among the active ones.
    const QVariantMap prof = gravaLinha({QStringLiteral("SELECT A_CREMEB, UFCREMEB, TIPOCONSELHO, A_CPF FROM MEDICOS"),
                                         QStringLiteral("WHERE A_MEDICOS = :MEDICO AND ATIVO = 'S'")},
                                        {{QStringLiteral("MEDICO"), medico}});
    if (prof.isEmpty()) return;
    const QString cremeb = prof.value(QStringLiteral("A_CREMEB")).toString().trimmed();
    try {
        regra::poe(c, "SOLDATA", regra::campo(c, "A_DATAFAT")->value());
        regra::poe(c, "UFCREMEBSOL", prof.value(QStringLiteral("UFCREMEB")));
    } catch (const db::Abort&) {
        // The copy goes on without the date and state the field rules refused.
    } catch (const db::Error&) {
        os::logSwallowed("TGravaCPS::CopiaSolicitante");
    }
    regra::poe(c, "SOLCREMEB", cremeb);
    regra::poe(c, "SOLTIPO", gravaConselhoParaSolicitante(prof.value(QStringLiteral("TIPOCONSELHO")).toString()));

    gravaPosicionaConvenio(d);
    const int tipoConvenio = regra::inteiro(DadosConvenios()->Convenio, "FROMCONVENIO");
    const QString uf = regra::tx(c, "UFCREMEBSOL").trimmed();
    const QVariantMap conselho{{QStringLiteral("CRM"), cremeb}, {QStringLiteral("UF"), uf}};
    std::optional<QString> documento;
    if (CodUNIMED() == QLatin1String("S") && (tipoConvenio == 3 || tipoConvenio == 27)) {
        const QVariantMap r = gravaLinha({QStringLiteral("SELECT CRM, UF, CNPJ, CPF, UNIMED FROM MEDICOSOLICITANTE"),
                                          QStringLiteral("WHERE CRM = :CRM AND UF = :UF")},
                                         conselho);
        const QString cpf = r.value(QStringLiteral("CPF")).toString().trimmed();
        const QString unimed = r.value(QStringLiteral("UNIMED")).toString().trimmed();
        documento = !cpf.isEmpty() ? cpf : !unimed.isEmpty() ? unimed : r.value(QStringLiteral("CRM")).toString();
    } else if (cpfsolicita() == QLatin1String("S")) {
        try {
            const QVariantMap r = gravaLinha({QStringLiteral("SELECT CPF FROM MEDICOSOLICITANTE"),
                                              QStringLiteral("WHERE CRM = :CRM AND UF = :UF")},
                                             conselho);
            const QString cpf = r.value(QStringLiteral("CPF")).toString().trimmed();
            documento = !cpf.isEmpty() ? cpf : prof.value(QStringLiteral("A_CPF")).toString();
        } catch (const db::Error& e) {
            ui::showMessage(ui::MsgKind::Error,
                            QStringLiteral("Problemas no CRM, UF conselho ou Tipo de Conselho do Médico Solicitante: ") + e.message());
        }
    } else if (gravaTx(DadosConvenios()->Convenio, "EMPRESA").isEmpty() || regra::inteiro(DadosConvenios()->Convenio, "EMPRESA") == 0) {
        documento = gravaTx(DadosEmpresa()->Empresas, "CNPJ");
    } else {
        const QVariantMap r = gravaLinha({QStringLiteral("SELECT EMPRESAS.CNPJ FROM CONVENIO"),
                                          QStringLiteral("INNER JOIN EMPRESAS ON (CONVENIO.EMPRESA = EMPRESAS.CODIGO)"),
                                          QStringLiteral("WHERE CONVENIO.CONVENIO = :CONVENIO")},
                                         {{QStringLiteral("CONVENIO"), regra::inteiro(c, "CONVENIO")}});
        const QString cnpj = r.value(QStringLiteral("CNPJ")).toString();
        if (!cnpj.trimmed().isEmpty()) documento = cnpj;
    }
    if (documento) regra::poe(c, "SOLCNPJ", *documento);
    const QString codCred = regra::txAberto(DadosConvenios()->Convenio, "CODCRED");
    if (ChaveInstalacao(QStringLiteral("SolicitanteCodigoCredenciado")) &&
        regra::tx(c, "SOLCNPJ").trimmed() == gravaTx(DadosEmpresa()->Empresas, "CNPJ"))
        regra::poe(c, "SOLCNPJ", codCred);
    if (tipoConvenio == 2 || tipoConvenio == 18 || tipoConvenio == 27 || tipoConvenio == 40) regra::poe(c, "SOLCNPJ", codCred);
    regra::poe(c, "SOLESP1", regra::tx(c, "ESPECIALIDADE").trimmed());
}

// ---------------------------------------------------------------- the save

void TGravaCPS::ActGravarExecute()
{
    db::DataSet* c = DadosAtendimento()->CPS1;
    if (!c->active()) return;
    const bool inserindo = c->state() == db::State::Insert;
    const bool editando = inserindo || c->state() == db::State::Edit;
    m_desativaPaciente = false;
    m_tratamentoManual = false;
    m_internado.reset();

    if (!passosAntesDoPost()) return;
    // Every check that can still refuse runs now, while nothing is stored:
    // a save either stores the header with everything that follows it, or
    // leaves the row as typed.
    if (editando) verificaAntesDoPost(inserindo, editando);

    // The save is one unit of work: the header and everything the steps
    // below write (notes row, first account item, guide number, bed, bed
    // periods, totals) are stored by one commit, or none of it when a step
    // fails or the program dies half-way. The rules keep asking for their
    // retaining commits; the unit holds them until its end.
    const db::DataSet::PendingEdit digitado = c->pendingEdit();
    // The number a new attendance shows is a forecast the post takes away
    // (the database draws the real one); a refused post gives it back.
    const QVariant previsto = inserindo ? regra::campo(c, "CODIGOCPS")->value() : QVariant();
    m_enviaWhatsapp = false;
    // The rows being typed on the internment page (nutrition, accompanying
    // physicians) of a stored attendance go in the save's unit, before the
    // header; a failed save takes them up again as typed.
    QList<std::pair<db::DataSet*, db::DataSet::PendingEdit>> paginas;
    if (!inserindo) {
        QList<db::DataSet*> detalhes = DetalhesPagina;
        if (TDadosInternacao* internacao = DadosInternacao()) detalhes.prepend(internacao->CPSNUT);
        for (db::DataSet* ds : detalhes)
            if (ds && ds->active() && (ds->state() == db::State::Edit || ds->state() == db::State::Insert))
                paginas.append({ds, ds->pendingEdit()});
    }
    try {
        db::TransactionUnit unidade(SGBD()->TransFatura);
        for (const auto& pagina : paginas) pagina.first->post();
        gravaUnidade(inserindo, editando);
        unidade.store();
    } catch (...) {
        for (const auto& [ds, editado] : paginas) {
            if (!ds->active() || ds->state() != db::State::Browse || !editado.valid()) continue;
            try {
                ds->resumeEdit(editado);
            } catch (...) {
                os::logSwallowed("TGravaCPS retoma pagina");
            }
        }
        // Nothing was stored: a header already posted goes back to what was
        // typed, so the user can correct it and save again.
        if (c->active() && c->state() == db::State::Browse && digitado.valid()) {
            try {
                c->resumeEdit(digitado);
            } catch (...) {
                os::logSwallowed("TGravaCPS retoma cabecalho");
            }
        }
        if (c->active() && c->state() == db::State::Insert && !previsto.isNull() && regra::nulo(c, "CODIGOCPS"))
            regra::poe(c, "CODIGOCPS", previsto);
        // The open admission is offered once nothing is held any more.
        if (m_internado) {
            const internacoes::Aberta aberta = *std::exchange(m_internado, std::nullopt);
            if (aberta.emGravacao) {
                ui::showMessage(ui::MsgKind::Error, internacoes::textoInternado(aberta));
            } else if (ui::showMessage(ui::MsgKind::Confirmation, internacoes::textoInternado(aberta), ui::Buttons::YesNo) ==
                       ui::Answer::Yes) {
                c->cancel();
                c->close();
                c->setSqlLine(4, QStringLiteral("WHERE CPS1.CODIGOCPS=0%1").arg(aberta.atendimento));
                c->open();
            }
        }
        throw;
    }
    // A message about the save goes out once the save is stored.
    if (m_enviaWhatsapp) enviaWhatsapp();
    if (m_tratamentoManual) abreTratamentoManual();
    // 21. Discharge: identity and survey.
    if (!gravaDataVazia(c, "DATASAIDA") && gravaDia(c, "DATASAIDA") >= gravaInicioIdentidade && regra::nulo(c, "SOLUCX")) {
        if (recusaIdentidade()) db::abort();
        pesquisaSatisfacao();
    }
}

// Steps 12 to 20: the post of the header and what it sets in motion, inside
// the save's unit of work.
void TGravaCPS::gravaUnidade(bool inserindo, bool editando)
{
    TDados& d = *Dados();
    db::DataSet* c = DadosAtendimento()->CPS1;
    // 12. Posting.
    const int tipo = regra::inteiro(c, "CODIGOPLA");
    m_desfazAlta = false;
    if (editando) {
        gravaPosicionaConvenio(d);
        const int tipoConvenio = regra::inteiro(DadosConvenios()->Convenio, "FROMCONVENIO");
        if (!(tipo == 3 || tipo == 7 || tipo == 9 || (tipo == 4 && tipoConvenio == 10))) regra::poe(c, "TIPOATEND1", QStringLiteral("0"));
        if ((tipo == 2 && inserindo && LeParametro(QStringLiteral("SolicitanteAutomatico")) == QLatin1String("S")) ||
            (tipo == 1 && inserindo && LeParametro(QStringLiteral("SolicitanteAutomaticoEle")) == QLatin1String("S")))
            CopiaSolicitante();
        // Whether this save undoes a discharge, as stored (not as the window read it).
        m_desfazAlta = !inserindo && gravaDataVazia(c, "DATASAIDA") &&
                       !gravaLinha({QStringLiteral("SELECT DATASAIDA FROM CPS1 WHERE CODIGOCPS = :CODIGOCPS AND DATASAIDA IS NOT NULL")},
                                   {{QStringLiteral("CODIGOCPS"), regra::inteiro(c, "CODIGOCPS")}})
                            .isEmpty();
        // A patient is in one admission at a time, whatever order the boxes
        // were filled in: the patient is claimed here, in the save's
        // transaction, so a second station admitting him meanwhile is refused.
        if (novaInternacao(inserindo, tipo, tipoConvenio))
            if (const std::optional<internacoes::Aberta> aberta =
                    internacoes::reservaPaciente(SGBD()->TransFatura, regra::inteiro(c, "CODIGOPAC"),
                                                 inserindo ? 0 : regra::inteiro(c, "CODIGOCPS"))) {
                m_internado = *aberta;
                db::abort();
            }
        // One attendance per appointment, on every road that makes one: the
        // appointment is claimed in this transaction and the attendance it
        // has read again under the claim (another station's save of the
        // same appointment is waited for); the new one is then its attendance.
        const int marcacao = inserindo && tipo != 3 ? regra::inteiro(c, "MARCACAO") : 0;
        if (marcacao > 0)
            if (const int existente = marcacoes::reserva(SGBD()->Fatura, SGBD()->TransFatura, marcacao); existente > 0)
                regra::recusa(ui::MsgKind::Warning, marcacoes::jaRegistrada(existente));
        c->post();
        if (marcacao > 0)
            gravaExecuta(QStringLiteral("UPDATE MARCACAO SET CODIGOCPS = :CPS WHERE NUMERO = :NUMERO"),
                         {{QStringLiteral("CPS"), regra::inteiro(c, "CODIGOCPS")}, {QStringLiteral("NUMERO"), marcacao}});
    }
    const int codigo = regra::inteiro(c, "CODIGOCPS");
    if (m_desativaPaciente) {
        gravaJuntos([&] {
            gravaExecuta(QStringLiteral("UPDATE PACIENTE SET ATIVO = 'N' WHERE CODIGOPAC = :CODIGOPAC"),
                         {{QStringLiteral("CODIGOPAC"), m_codigoPac}});
        });
        if (DadosPacientes()->Paciente->active() && DadosPacientes()->Paciente->state() == db::State::Browse && !DadosPacientes()->Paciente->isEmpty()) DadosPacientes()->Paciente->refresh();
    }

    // 13. Follow-up of a new attendance.
    if (m_estado == Estado::Inserindo) seguimentoNovo();
    // 13a. The package of the first item's service, once, in a new
    // outpatient or emergency attendance with a main procedure.
    if (m_estado == Estado::Inserindo && tipo < 3 && !regra::tx(c, "PRINCIPAL").trimmed().isEmpty()) {
        const QVariantMap primeiro = gravaLinha({QStringLiteral("SELECT FIRST 1 CODIGOSERV FROM CPS2 WHERE CODIGOCPS2 = :CPS ORDER BY INDICE")},
                                                {{QStringLiteral("CPS"), codigo}});
        const QVariantMap kit = gravaLinha({QStringLiteral("SELECT KIT FROM SERVICOS WHERE CODIGOSERV = :SERV AND KIT > 0")},
                                           {{QStringLiteral("SERV"), primeiro.value(QStringLiteral("CODIGOSERV")).toInt()}});
        if (kit.value(QStringLiteral("KIT")).toInt() > 0) d.InserirPacoteAmb(kit.value(QStringLiteral("KIT")).toInt());
    }
    // 14. Bed occupation of an admission.
    if (tipo == 3 || tipo == 7) ocupaLeito();
    // 15. Bed periods of a changed row.
    if (m_estado == Estado::Editando &&
        (tipo == 3 || tipo == 7 || tipo == 9 || ((tipo == 1 || tipo == 2) && xLeitoEmergencia == QLatin1String("S"))))
        periodosAlterados();
    // 16. History and diagnosis of the authorisation request.
    if (m_estado == Estado::Inserindo && (tipo == 3 || tipo == 9) && regra::num(c, "MARCACAO") > 0) historicoSolicitacao();
    // 17. The patient of the attendance.
    d.FixaPaciente(QString::number(regra::inteiro(c, "CODIGOPAC")));
    // 18. Emergency stay.
    if (tipo > 1 && m_estado == Estado::Editando && xLeitoEmergencia == QLatin1String("S")) permanenciaEmergencia();
    // 19. Totals of an account still at zero.
    if (codigo > 0 && regra::num(c, "VALORTOTAL") == 0) {
        d.CalculaTotalCPS();
        SGBD()->TransFatura->commitRetaining();
    }
    // 20. The card number goes to the patient record.
    if (m_estado == Estado::Inserindo) matriculaDoPaciente();
}

// Whether this save makes an admission: a new one, or a stored attendance
// turned into one or moved to another patient. An insurer of kind 3 may
// admit again where the installation allows it.
bool TGravaCPS::novaInternacao(bool inserindo, int tipo, int tipoConvenio)
{
    db::DataSet* c = DadosAtendimento()->CPS1;
    if (!internacoes::tipoInternacao(tipo)) return false;
    if (tipoConvenio == 3 && ChaveInstalacao(QStringLiteral("PermiteReinternarModelo3"))) return false;
    if (inserindo) return true;
    const QVariantMap gravado = gravaLinha({QStringLiteral("SELECT CODIGOPLA, CODIGOPAC FROM CPS1 WHERE CODIGOCPS = :CODIGOCPS")},
                                           {{QStringLiteral("CODIGOCPS"), regra::inteiro(c, "CODIGOCPS")}});
    return !internacoes::tipoInternacao(gravado.value(QStringLiteral("CODIGOPLA")).toInt()) ||
           gravado.value(QStringLiteral("CODIGOPAC")).toLongLong() != regra::inteiro(c, "CODIGOPAC");
}

// Steps 1 to 11; false when the save ends there without error.
bool TGravaCPS::passosAntesDoPost()
{
    TDados& d = *Dados();
    db::DataSet* c = DadosAtendimento()->CPS1;
    const bool inserindo = c->state() == db::State::Insert;
    const bool editando = inserindo || c->state() == db::State::Edit;
    gravaPosicionaConvenio(d);
    const QString tipoConvenio = gravaTx(DadosConvenios()->Convenio, "FROMCONVENIO");
    const QString tipo = regra::tx(c, "CODIGOPLA").trimmed();

    // 1. Discharge reason.
    if (c->state() == db::State::Edit && !gravaDataVazia(c, "DATASAIDA")) {
        if (regra::tx(c, "MOTIVO").trimmed().isEmpty())
            regra::recusa(ui::MsgKind::Warning, QStringLiteral("Favor Preencher o campo Tipo de Alta"));
        if (regra::tx(c, "PRAVEL").trimmed().isEmpty()) regra::poe(c, "PRAVEL", QStringLiteral("P"));
    }

    // 2. Header checks.
    if (editando) {
        if (tipo == QLatin1String("3") || tipo == QLatin1String("7")) {
            if (!DadosInternacao()->Alas->active()) DadosInternacao()->Alas->open();
            DadosInternacao()->Alas->locate(QStringLiteral("A_ALA"), {regra::inteiro(c, "A_ALA")});
            if (!DadosInternacao()->Leitos->active()) DadosInternacao()->Leitos->open();
            DadosInternacao()->Leitos->locate(QStringLiteral("LEITO"), {regra::inteiro(c, "A_LEITO")});
            const QVariantMap leito = gravaLinha({QStringLiteral("SELECT CODESP, A_NOME FROM LEITOS WHERE LEITO = :LEITO")},
                                                 {{QStringLiteral("LEITO"), regra::inteiro(c, "A_LEITO")}});
            const QString especialidade = leito.value(QStringLiteral("CODESP")).toString().trimmed();
            if (!especialidade.isEmpty() && especialidade != regra::tx(c, "ESPECIALIDADE").trimmed())
                regra::recusa(ui::MsgKind::Error,
                              QStringLiteral("Atenção este leito está definido para ser\rutilizado somente para internamentos na "
                                             "especiadide ") +
                                  especialidade + QStringLiteral("\r") + QStringLiteral("Leito: ") +
                                  leito.value(QStringLiteral("A_NOME")).toString() + QStringLiteral("\r") +
                                  QStringLiteral("impossivel continuar"));
        } else if (tipo == QLatin1String("1") && tipoConvenio == QLatin1String("10") &&
                   gravaTx(DadosConvenios()->Convenio, "KCMATRICULA") == QLatin1String("0") && regra::tx(c, "MATRICULA").trimmed().isEmpty()) {
            regra::recusa(ui::MsgKind::Warning,
                          QStringLiteral("Favor Preencher o campo Matricula do Paciente. Definido como obrigatório"));
        }
        if (ChaveInstalacao(QStringLiteral("InstalacaoQTN")) && tipo == QLatin1String("1") &&
            !gravaCodigoConsulta(regra::tx(c, "PRINCIPAL")))
            regra::poe(c, "TIPOATEND", QStringLiteral("E"));
    }

    // 3. New-row checks.
    if (inserindo) {
        if (tipo == QLatin1String("7")) {
            d.FixaPaciente(QString::number(regra::inteiro(c, "CODIGOPAC")));
            const QString cep = gravaTx(DadosPacientes()->Paciente, "CEP");
            if (!gravaLinha({QStringLiteral("SELECT CEP FROM CEPBLOQUEADO"), QStringLiteral("WHERE CEP = :CEP")},
                            {{QStringLiteral("CEP"), cep}})
                     .isEmpty())
                regra::recusa(ui::MsgKind::Error, QStringLiteral("Paciente! ") + gravaTx(DadosPacientes()->Paciente, "A_NOME") +
                                                      QStringLiteral(" com CEP ") + cep + QStringLiteral(" na lista negra!") +
                                                      QStringLiteral("\r") +
                                                      QStringLiteral("TABELA CEPBLOQUEADO, Banco de dados FATURA"));
            if (SGBD()->CEP) {
                bool valido = true;
                try {
                    db::Query q(SGBD()->CEP, SGBD()->TransCEP);
                    q.setSql(QStringList{QStringLiteral("SELECT CEP_CODIGO FROM CEP_SUS"), QStringLiteral("WHERE CEP_CODIGO = :CEP")});
                    q.setParam(QStringLiteral("CEP"), cep);
                    q.open();
                    valido = !q.isEmpty();
                } catch (const db::Error&) {
                    // Without the postal-code database there is nothing to warn about.
                    os::logSwallowed("TGravaCPS CEP_SUS");
                }
                if (!valido) ui::warning(QStringLiteral("CEP não consta na lista de CEP validos pelo SUS!\rBanco CEP, tabela CEP_SUS"));
            }
            if (regra::tx(c, "ORIGEM").trimmed().isEmpty()) {
                ui::warning(QStringLiteral("Favor Preencher o campo Origem do Paciente"));
                mostraPagina("Tela2");
                foca("w_Origem");
                db::abort();
            }
            if (gravaIdade(d) <= 14) regra::poe(c, "TIPOATEND1", QStringLiteral("9"));
        }
        if ((tipo == QLatin1String("3") || tipo == QLatin1String("7") || tipo == QLatin1String("9")) &&
            LeParametro(QStringLiteral("InternaSemCid")) == QLatin1String("S") && regra::nulo(c, "A_CID"))
            regra::recusa(ui::MsgKind::Error, QStringLiteral("Impossivel Internar sem CID!\rFavor Informar o CID."));
        if (SelecionaPrioridade && tipo == QLatin1String("2")) {
            TEscolhaPrioridade* dlg = EscolhaPrioridade();
            if (regra::tx(c, "PRIORIDADE").trimmed().isEmpty()) {
                const QString grupo = TEscolhaPrioridade::grupoPorIdade(gravaIdade(d));
                if (!grupo.isEmpty()) regra::poe(c, "PRIORIDADE", grupo);
            }
            dlg->FormShow();
            exibeModal(*dlg);
        }
    }

    // 4. The program is registered among the rights; its answer is not used.
    ChecaAcessoPrograma(QStringLiteral("Atendimentos Convênios"), 2, 0, 0, QStringLiteral("F"));

    // 5. Medication notice.
    if (inserindo && Arquivos::IniUsuario &&
        Arquivos::IniUsuario->readString(QStringLiteral("laboratorio"), QStringLiteral("avisomedicacao"), QStringLiteral("0")) ==
            QLatin1String("1")) {
        const std::optional<QString> medicacao =
            ui::inputBox(QStringLiteral("Informe as medicações que o paciente está utilizando"), QStringLiteral("Medicação"));
        if (medicacao && !medicacao->isEmpty()) {
            if (regra::nulo(c, "OBSLAB"))
                regra::poe(c, "OBSLAB", *medicacao);
            else
                regra::poe(c, "OBSLAB", regra::tx(c, "OBSLAB") + QStringLiteral("\r") + *medicacao);
        }
    }

    // 6. The logged user.
    PosicionaUsuario();

    // 7. Kept state and values.
    m_estado = inserindo ? Estado::Inserindo : editando ? Estado::Editando : Estado::Navegando;
    m_codigoPac = regra::inteiro(c, "CODIGOPAC");
    m_principal = regra::tx(c, "PRINCIPAL").trimmed();

    // 8. Discharge and death.
    if (!regra::tx(c, "MOTIVO").isEmpty()) {
        if (editando && regra::tx(c, "MOTIVO").size() > 1) regra::poe(c, "MOTIVO", regra::tx(c, "MOTIVO").left(1));
        if (regra::tx(c, "MOTIVO") == QLatin1String("2")) {
            const bool publico = gravaTx(DadosEmpresa()->Empresas, "TIPOEMPRESA") == QLatin1String("3");
            const auto exige = [&](const char* campo, const QString& obrigatorio, const QString& indicado, const char* controle) {
                if (!regra::tx(c, campo).trimmed().isEmpty()) return true;
                if (publico) {
                    ui::warning(indicado);
                    return true;
                }
                ui::warning(obrigatorio);
                mostraPagina("Tela2");
                mostraPagina("tsGeral");
                foca(controle);
                return false;
            };
            if (!exige("NUMEROOBITO",
                       QStringLiteral("No Caso de Pacientes que foram a Óbito é obrigatório\rindicar o número do Atestado de Óbito."),
                       QStringLiteral("No Caso de Pacientes que foram a Óbito é indicado\rpreencher o número do Atestado de Óbito."),
                       "w_NumeroObito"))
                return false;
            if (!exige("CIDOBITO", QStringLiteral("No Caso de Pacientes que foram a Óbito é obrigatório\rindicar o CID do Óbito."),
                       QStringLiteral("No Caso de Pacientes que foram a Óbito é indicado\rpreencher o CID do Óbito."), "w_CidObito"))
                return false;
            d.FixaPaciente(QString::number(m_codigoPac));
            const bool temCid = !regra::tx(c, "CIDOBITO").trimmed().isEmpty() || !textoDoCampo("w_CidObito").isEmpty();
            if (temCid && gravaTx(DadosPacientes()->Paciente, "ATIVO") != QLatin1String("N") &&
                !LeParametro(QStringLiteral("DesativarPacienteObito")).isEmpty())
                m_desativaPaciente =
                    ui::showMessage(ui::MsgKind::Confirmation,
                                    QStringLiteral("Atenção o CID do Obito foi Preenchido, ou seja este campo deve ser preenchido\rquando "
                                                   "do obito do paciente. Deseja desativar a ficha do paciente?"),
                                    ui::Buttons::YesNo) == ui::Answer::Yes;
            // A stored row is changed at once; a row being typed waits for its post.
            if (m_desativaPaciente && !editando) {
                m_desativaPaciente = false;
                gravaJuntos([&] {
                    gravaExecuta(QStringLiteral("UPDATE PACIENTE SET ATIVO = 'N' WHERE CODIGOPAC = :CODIGOPAC"),
                                 {{QStringLiteral("CODIGOPAC"), m_codigoPac}});
                });
            }
        }
    }

    // 9 and 10. Columns the insurer makes mandatory, and the main code.
    const bool liberado = regra::tx(c, "A_SITUACAO").trimmed() == QLatin1String("5");
    const auto exigido = [&](const char* flag) { return !liberado && gravaTx(DadosConvenios()->Convenio, flag) == QLatin1String("1"); };
    const auto marca = [&](const char* coluna, bool obrigatorio) {
        if (db::Field* f = c->findField(QLatin1String(coluna))) f->required = obrigatorio;
    };
    marca("A_DATAFAT", exigido("KCA_DATAFAT"));
    marca("A_HORA", exigido("KCA_HORA"));
    marca("MATRICULA", exigido("KCMATRICULA") && tipoConvenio != QLatin1String("10") &&
                           gravaTx(DadosEmpresa()->Empresas, "TIPOEMPRESA") != QLatin1String("3"));
    QWidget* guia = m_janela ? m_janela->findChild<QWidget*>(QStringLiteral("w_Guia")) : nullptr;
    if (tipoConvenio == QLatin1String("9") || gravaTx(DadosConvenios()->Convenio, "CODIGOREVISAO") == regra::tx(c, "PRINCIPAL").trimmed()) {
        marca("A_GUIA", false);
        if (guia) guia->setToolTip(QStringLiteral("Numeração na Impressão ou Gravação da Guia TISS"));
    } else {
        marca("A_GUIA", exigido("KCA_GUIA"));
        if (guia) guia->setToolTip(QString());
    }
    if (m_principal.isEmpty() && tipo != QLatin1String("7")) {
        ui::error(QStringLiteral("Impossivel Registro sem Codigo Principal\rFavor Preencher esse Campo"));
        foca("w_CodAtend");
        db::abort();
    }
    marca("DATASAIDA", exigido("KCDATASAIDA"));
    marca("HORASAIDA", exigido("KCHORASAIDA"));
    marca("SOLTIPO", exigido("KCSOLTIPO"));
    marca("SOLCREMEB", exigido("KCSOLCREMEB"));
    marca("AUTORIZA", exigido("KCAUTORIZA"));
    marca("SOLESP1", exigido("KCSOLCREMEB"));
    marca("ESPECIALIDADE", exigido("KCESPECIALIDADE"));
    marca("SOLDATA", exigido("KCSOLDATA"));
    marca("SOLCNPJ", exigido("KCSOLCNPJ"));
    marca("PRINCIPAL", exigido("KCPRINCIPAL"));
    marca("ORIGEM", gravaTx(DadosConvenios()->Convenio, "KCPORIGEM") == QLatin1String("1") &&
                        (tipo == QLatin1String("3") || tipo == QLatin1String("7")));
    marca("PRODUTO", exigido("KCA_PRODUTO"));
    marca("PLANO", exigido("KC_PLANO"));
    marca("TIPODOENCA", exigido("KCTPDOENCA"));
    marca("TEMPODOENCA", exigido("KCTEMPDOENCA"));
    marca("TEMPODOENCAUND", exigido("KCUNTEMPDOENCA"));
    marca("INDICAACIDENTE", exigido("KCINDACIDENTE"));
    marca("TIPOATENDIMENTOTISS", exigido("KCTPATENDTISS"));

    // 11. Insurers paid by card machine.
    if ((tipoConvenio == QLatin1String("18") || tipoConvenio == QLatin1String("2")) && preencheMaquineta) preencheMaquineta();
    return true;
}

// The refusals the later steps would raise after the post, run before it.
void TGravaCPS::verificaAntesDoPost(bool inserindo, bool editando)
{
    TDados& d = *Dados();
    db::DataSet* c = DadosAtendimento()->CPS1;
    const int tipo = regra::inteiro(c, "CODIGOPLA");
    gravaPosicionaConvenio(d);
    const int tipoConvenio = regra::inteiro(DadosConvenios()->Convenio, "FROMCONVENIO");
    // The bed of a new attendance other than outpatient or emergency must be in use.
    if (inserindo && tipo != 1 && tipo != 2 && regra::inteiro(c, "A_LEITO") > 0 &&
        !gravaLinha({QStringLiteral("SELECT LEITO FROM LEITOS WHERE LEITO = :LEITO AND A_ATIVO = 'N'")},
                    {{QStringLiteral("LEITO"), regra::inteiro(c, "A_LEITO")}})
             .isEmpty())
        regra::recusa(ui::MsgKind::Error, QStringLiteral("Leito desativado"));
    // A new admission's guide number must still be available.
    if (inserindo && (tipo == 3 || tipo == 7 || tipo == 9) && numeratissRecusaria(3))
        regra::recusa(ui::MsgKind::Error, QStringLiteral("Numeração Zerada Favor Solicitar junto ao convênio"));
    const bool alta = !gravaDataVazia(c, "DATASAIDA");
    // The receipt of a private-pay discharge.
    if (editando && !inserindo && alta &&
        (tipo == 3 || tipo == 7 || tipo == 9 || ((tipo == 1 || tipo == 2) && xLeitoEmergencia == QLatin1String("S"))) &&
        ChaveInstalacao(QStringLiteral("ReciboParticularObrigatorio")) && tipoConvenio == 13 &&
        gravaLinha({QStringLiteral("SELECT FIRST 1 INDICE FROM RECIBO"),
                    QStringLiteral("WHERE CPS = :CPS AND (EXCLUIDO <> 'S' OR EXCLUIDO IS NULL)")},
                   {{QStringLiteral("CPS"), regra::inteiro(c, "CODIGOCPS")}})
            .isEmpty())
        regra::recusa(ui::MsgKind::Warning, QStringLiteral("Não emitido recibo para conta particular"));
    // The identity document at discharge.
    if (alta && gravaDia(c, "DATASAIDA") >= gravaInicioIdentidade && regra::nulo(c, "SOLUCX") && recusaIdentidade())
        db::abort();
}

// Shows the identity warning; true when the discharge is refused for it.
bool TGravaCPS::recusaIdentidade()
{
    TDados& d = *Dados();
    gravaPosicionaConvenio(d);
    const QString tipoConvenio = gravaTx(DadosConvenios()->Convenio, "FROMCONVENIO");
    if (tipoConvenio == QLatin1String("8") || tipoConvenio == QLatin1String("10") || tipoConvenio == QLatin1String("13")) return false;
    d.FixaPaciente(QString::number(regra::inteiro(DadosAtendimento()->CPS1, "CODIGOPAC")));
    if (!gravaTx(DadosPacientes()->Paciente, "IDENTIDADE").isEmpty()) return false;
    ui::warning(QStringLiteral("Favor completar dados cadastrais do Paciente. Identidade"));
    return true;
}

void TGravaCPS::pesquisaSatisfacao()
{
    if (!ChaveInstalacao(QStringLiteral("ReciboParticularObrigatorio")) || LeParametro(QStringLiteral("SOLUCX")).isEmpty()) return;
    TFormWebService* f = FormWebService();
    f->FormShow();
    exibeModal(*f);
}

// ---------------------------------------------------------------- follow-up of a new row

void TGravaCPS::seguimentoNovo()
{
    db::DataSet* c = DadosAtendimento()->CPS1;
    const int tipo = regra::inteiro(c, "CODIGOPLA");
    const int codigo = regra::inteiro(c, "CODIGOCPS");

    // 1. Admission guide number.
    if (tipo == 3 || tipo == 7 || tipo == 9) numeratiss(3);

    // 2. The stored row (the post already stands on it by its own key),
    // its treatments and its notes row.
    c->disableControls();
    try {
        m_CodigoAmb = regra::tx(c, "PRINCIPAL").trimmed();
        m_medicos = regra::tx(c, "MEDRESP");
        if (tipo != 1 && tipo != 2) lancaTratamentos();
        db::DataSet* obs = DadosAtendimento()->CPSOBS;
        if (obs->active()) obs->close();
        obs->open();  // an attendance without notes gets its row appended on opening
        if (obs->state() != db::State::Insert && obs->isEmpty()) obs->append();
        if (obs->state() == db::State::Insert) obs->post();
        obs->close();
    } catch (...) {
        c->enableControls();
        throw;
    }
    c->enableControls();
    if (c->state() == db::State::Browse) c->refresh();

    // 3. The authorisation request of a surgical booking.
    if (Arquivos::OrigemAtendimento == QLatin1String("MARCACCIRURGICA")) {
        gravaJuntos([&] {
            gravaExecuta(QStringLiteral("UPDATE SOLICITAGUIA2 SET STATUS = 5 WHERE MARCACAO = :MARCACAO"),
                         {{QStringLiteral("MARCACAO"), regra::inteiro(c, "MARCACAO")}});
        });
        Arquivos::OrigemAtendimento = QStringLiteral("CPS");
    }
    // The second and third codes of a surgical booking belong to this
    // attendance only: a later attendance must not take them along.
    m_CodigoAmb1.clear();
    m_CodigoAmb2.clear();

    // 4. First account item.
    if (!regra::nulo(c, "PRINCIPAL") && !regra::tx(c, "PRINCIPAL").trimmed().isEmpty()) {
        const bool cobra = (tipo == 7 && LeParametro(QStringLiteral("AIHCOBRANCA")) != QLatin1String("1")) ||
                           (tipo != 3 && tipo != 7 && tipo != 9);
        if (cobra &&
            gravaLinha({QStringLiteral("SELECT FIRST 1 INDICE FROM CPS2 WHERE CODIGOCPS2 = :CPS")}, {{QStringLiteral("CPS"), codigo}})
                .isEmpty()) {
            db::DataSet* itens = DadosConta()->CPS2;
            if (!itens->active()) itens->open();
            itens->append();
            // The new line takes the main code; a code its pricing refused
            // (it said why) leaves the line without one, and such a line is
            // not stored: the item is entered on the account later.
            if (regra::tx(itens, "CODIGOAMB").trimmed().isEmpty()) {
                itens->cancel();
            } else {
                regra::poe(itens, "PRINCIPAL", QStringLiteral("S"));
                itens->post();
            }
        }
    }

    // 5. The exam-results login by WhatsApp, sent once the save is stored.
    if (LeParametro(QStringLiteral("MandaWhatapp")) == QLatin1String("S")) m_enviaWhatsapp = true;

    // 6. The appointment is ready to be attended, in one installation.
    if (ChaveInstalacao(QStringLiteral("InstalacaoQTN")) && tipo == 1) {
        const QVariantMap marcacao =
            gravaLinha({QStringLiteral("SELECT FIRST 1 NUMERO FROM MARCACAO"),
                        QStringLiteral("WHERE A_MEDICOS = :MEDICO AND CODIGOPAC = :CODIGOPAC"),
                        QStringLiteral("AND DATA = :DATA AND STATUS < 3")},
                       {{QStringLiteral("MEDICO"), regra::inteiro(c, "MEDRESP")},
                        {QStringLiteral("CODIGOPAC"), regra::inteiro(c, "CODIGOPAC")},
                        {QStringLiteral("DATA"), gravaDia(c, "A_DATAFAT")}});
        if (!marcacao.isEmpty())
            gravaJuntos([&] {
                gravaExecuta(QStringLiteral("UPDATE MARCACAO SET STATUS = 2 WHERE NUMERO = :NUMERO"),
                             {{QStringLiteral("NUMERO"), marcacao.value(QStringLiteral("NUMERO"))}});
            });
    }
}

void TGravaCPS::enviaWhatsapp()
{
    const int codigoPac = regra::inteiro(DadosAtendimento()->CPS1, "CODIGOPAC");
    // The results site's password is sent once, when it is made: a patient
    // who has one asks for a new one at the registry.
    db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
    q.setSql(QStringLiteral("SELECT SENHA FROM PACIENTE WHERE CODIGOPAC = :CODIGOPAC"));
    q.setParam(QStringLiteral("CODIGOPAC"), codigoPac);
    q.open();
    if (q.isEmpty() || !q.field(0)->asString().trimmed().isEmpty()) return;
    if (senhaweb::enviaNovaSenha(codigoPac) == senhaweb::Envio::Enviada) Dados()->FixaPaciente(QString::number(codigoPac));
}

void TGravaCPS::avisaSemTratamento(const QString& texto)
{
    ui::warning(texto);
    // The part is opened for the user once the save is over: the later
    // steps reread the account and would drop a part still being typed.
    m_tratamentoManual = true;
}

void TGravaCPS::abreTratamentoManual()
{
    m_tratamentoManual = false;
    db::DataSet* partes = DadosInternacao()->Inter2;
    if (!partes->active()) partes->open();
    if (partes->state() != db::State::Insert) partes->append();
    InsInter2()->show();
}

// The treatment of a procedure code: its request item and account part, and
// for the main code its procedure line and the booking's implants. False
// when no treatment has the code.
bool TGravaCPS::lancaTratamentoDoCodigo(const QString& codigo, bool comProcedimento)
{
    db::DataSet* c = DadosAtendimento()->CPS1;
    const QVariantMap t = gravaLinha({QStringLiteral("SELECT FIRST 1 T.TRATAMENTO"), QStringLiteral("FROM TRATAMENTO T"),
                                      QStringLiteral("LEFT JOIN TRATAMENTO2 T2 ON (T2.TRATAMENTO = T.TRATAMENTO)"),
                                      QStringLiteral("WHERE T.A_CODAMB = :CODIGO OR T2.CODIGOAMB = :CODIGO")},
                                     {{QStringLiteral("CODIGO"), codigo}});
    if (t.isEmpty()) return false;
    db::DataSet* sol = DadosAtendimento()->CPSAutSol;
    if (!sol->active()) sol->open();
    sol->append();
    regra::poe(sol, "CODIGOCPS", regra::campo(c, "CODIGOCPS")->value());
    regra::poe(sol, "CODIGOAMB", codigo);
    regra::poe(sol, "DATA", regra::campo(c, "A_DATAFAT")->value());
    regra::poe(sol, "QUANTSOL", 1);
    sol->post();
    db::DataSet* partes = DadosInternacao()->Inter2;
    if (!partes->active()) partes->open();
    partes->append();
    regra::poe(partes, "TRATAMENTO", t.value(QStringLiteral("TRATAMENTO")));
    partes->post();
    if (!comProcedimento) return true;
    db::DataSet* linhas = DadosInternacao()->Inter3;
    if (!linhas->active()) linhas->open();
    try {
        linhas->append();
        regra::poe(linhas, "CODIGOAMB", codigo);
        regra::poe(linhas, "QUANTIDADE", 1);
        regra::poe(linhas, "A_MEDICOS", m_medicos.toInt());
        linhas->post();
    } catch (const db::Abort&) {
        // The price rules refused the code with their message: the line is
        // left for the account, the rest of the save goes on.
        if (linhas->state() != db::State::Browse) linhas->cancel();
    }
    db::DataSet* matmed = DadosInternacao()->Inter32;
    if (!matmed->active()) matmed->open();
    const int marcacao = regra::inteiro(c, "MARCACAO");
    if (marcacao > 0) {
        db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
        q.setSql(QStringList{QStringLiteral("SELECT CODIGOMM, QTDE FROM MARCACIROPME"), QStringLiteral("WHERE MARCACAO = :MARCACAO")});
        q.setParam(QStringLiteral("MARCACAO"), marcacao);
        q.open();
        QList<QPair<QVariant, QVariant>> implantes;
        for (; !q.eof(); q.next())
            implantes.append({q.fieldByName(QStringLiteral("CODIGOMM"))->value(), q.fieldByName(QStringLiteral("QTDE"))->value()});
        q.close();
        for (const auto& [codigomm, qtde] : implantes) {
            try {
                matmed->append();
                regra::poe(matmed, "CODIGOMM", codigomm);
                regra::poe(matmed, "QUANTIDADE", qtde);
                matmed->post();
            } catch (const db::Abort&) {
                if (matmed->state() != db::State::Browse) matmed->cancel();
            } catch (const db::Error&) {
                // An implant the account refuses is left out; the others go on.
                os::logSwallowed("TGravaCPS implante");
                if (matmed->state() != db::State::Browse) matmed->cancel();
            }
        }
    }
    return true;
}

void TGravaCPS::lancaTratamentos()
{
    const int tipo = regra::inteiro(DadosAtendimento()->CPS1, "CODIGOPLA");
    if (m_CodigoAmb.isEmpty()) return;
    const bool qtn = ChaveInstalacao(QStringLiteral("InstalacaoQTN"));
    if (!lancaTratamentoDoCodigo(m_CodigoAmb, true) && (tipo == 3 || tipo == 9) && !qtn) {
        const QVariantMap leito = gravaLinha({QStringLiteral("SELECT TRATAMENTO FROM LEITOS WHERE LEITO = :LEITO")},
                                             {{QStringLiteral("LEITO"), regra::inteiro(DadosAtendimento()->CPS1, "A_LEITO")}});
        if (leito.value(QStringLiteral("TRATAMENTO")).toInt() <= 0)
            avisaSemTratamento(QStringLiteral("Cód. Principal sem vinculação com Tratamento.\rÉ necessário lançar o tratamento "
                                              "manualmente na Aba Conta de Internamento."));
    }
    const struct {
        const QString& codigo;
        const char* ordem;
    } outros[] = {{m_CodigoAmb1, "Segundo"}, {m_CodigoAmb2, "Terceiro"}};
    for (const auto& o : outros) {
        if (o.codigo.trimmed().isEmpty()) continue;
        if (!lancaTratamentoDoCodigo(o.codigo.trimmed(), false) && !qtn)
            avisaSemTratamento(QStringLiteral("Código do %1 Procedimento sem vinculação com Tratamento.\rÉ necessário lançar o "
                                              "tratamento manualmente na Aba Conta de Internamento.")
                                   .arg(QLatin1String(o.ordem)));
    }
}

void TGravaCPS::historicoSolicitacao()
{
    db::DataSet* c = DadosAtendimento()->CPS1;
    const int codigo = regra::inteiro(c, "CODIGOCPS");
    const QVariantMap r = gravaLinha({QStringLiteral("SELECT SOLICITAGUIA.HISTORICO, SOLICITAGUIA.PROVADIAG FROM SOLICITAGUIA"),
                                      QStringLiteral("INNER JOIN SOLICITAGUIA2 ON (SOLICITAGUIA.NUMERO = SOLICITAGUIA2.CODIGOCPS2)"),
                                      QStringLiteral("WHERE SOLICITAGUIA2.MARCACAO = :MARCACAO")},
                                     {{QStringLiteral("MARCACAO"), regra::inteiro(c, "MARCACAO")}});
    if (r.isEmpty()) return;
    gravaJuntos([&] {
        if (!r.value(QStringLiteral("HISTORICO")).isNull())
            gravaExecuta(QStringLiteral("UPDATE CPS1 SET ATENDIMENTO = :TEXTO WHERE CODIGOCPS = :CODIGOCPS"),
                         {{QStringLiteral("TEXTO"), r.value(QStringLiteral("HISTORICO"))}, {QStringLiteral("CODIGOCPS"), codigo}});
        if (!r.value(QStringLiteral("PROVADIAG")).isNull())
            gravaExecuta(QStringLiteral("UPDATE CPS1 SET DIAGNOSTICO = :TEXTO WHERE CODIGOCPS = :CODIGOCPS"),
                         {{QStringLiteral("TEXTO"), r.value(QStringLiteral("PROVADIAG"))}, {QStringLiteral("CODIGOCPS"), codigo}});
    });
    c->close();
    c->setSqlLine(4, QStringLiteral("WHERE CPS1.CODIGOCPS=0%1").arg(codigo));
    c->open();
}

void TGravaCPS::matriculaDoPaciente()
{
    TDados& d = *Dados();
    db::DataSet* c = DadosAtendimento()->CPS1;
    const QString matricula = regra::tx(c, "MATRICULA").trimmed();
    d.FixaPaciente(QString::number(regra::inteiro(c, "CODIGOPAC")));
    // An attendance without a card number leaves the patient's alone.
    if (matricula.isEmpty() || gravaTx(DadosPacientes()->Paciente, "MATRICULA") == matricula) return;
    ui::information(QStringLiteral("Atenção a matricula do paciente será substituido pela matricula do atendimento.\rMensagem "
                                   "informativa apenas"));
    gravaJuntos([&] {
        gravaExecuta(QStringLiteral("UPDATE PACIENTE SET CONVENIO = :CONVENIO, MATRICULA = :MATRICULA WHERE CODIGOPAC = :CODIGOPAC"),
                     {{QStringLiteral("CONVENIO"), regra::inteiro(c, "CONVENIO")},
                      {QStringLiteral("MATRICULA"), matricula},
                      {QStringLiteral("CODIGOPAC"), regra::inteiro(c, "CODIGOPAC")}});
    });
    if (DadosPacientes()->Paciente->state() == db::State::Browse) DadosPacientes()->Paciente->refresh();
}

// ---------------------------------------------------------------- beds

namespace {

void gravaReabreInter4(TDados& d)
{
    db::DataSet* periodos = DadosInternacao()->Inter4;
    if (periodos->active()) periodos->close();
    // The latest period comes first, for the rest of the run.
    periodos->setSqlLine(2, QStringLiteral("ORDER BY DATA DESC, HORA DESC"));
    periodos->open();
}

}  // namespace

void TGravaCPS::ocupaLeito()
{
    TDados& d = *Dados();
    db::DataSet* c = DadosAtendimento()->CPS1;
    const int leito = regra::inteiro(c, "A_LEITO");
    const int codigo = regra::inteiro(c, "CODIGOCPS");
    if (leito <= 0 || codigo <= 0) return;
    gravaReabreInter4(d);
    // The first period and the bed's occupant are stored together, under
    // the admission's lock (another station placing it meanwhile is not
    // doubled). The bed is taken first, under the lock of its row: one who
    // took it since it was typed is named and the save stores nothing.
    periodos::Colocacao primeiro;
    primeiro.atendimento = codigo;
    primeiro.leito = leito;
    primeiro.ala = regra::inteiro(c, "A_ALA");
    primeiro.data = gravaDia(c, "A_DATAFAT");
    primeiro.hora = regra::data(c, "A_HORA").time();
    primeiro.justificativa.clear();
    primeiro.usuario = gravaUsuario(d);
    if (!periodos::colocaPrimeiro(SGBD()->TransFatura, primeiro)) return;
    gravaReabreInter4(d);
    if (DadosInternacao()->Leitos->active()) DadosInternacao()->Leitos->refresh();

    // The bed's own treatment goes into the account once for the admission:
    // with its first period, and only when no part has it yet.
    const int tratamento =
        gravaLinha({QStringLiteral("SELECT TRATAMENTO FROM LEITOS WHERE LEITO = :LEITO")}, {{QStringLiteral("LEITO"), leito}})
            .value(QStringLiteral("TRATAMENTO"))
            .toInt();
    if (tratamento <= 0) return;
    if (!gravaLinha({QStringLiteral("SELECT FIRST 1 INTER2NO FROM INTER2 WHERE CODIGOINT = :CODIGOINT AND TRATAMENTO = :TRATAMENTO")},
                    {{QStringLiteral("CODIGOINT"), codigo}, {QStringLiteral("TRATAMENTO"), tratamento}})
             .isEmpty())
        return;
    db::DataSet* partes = DadosInternacao()->Inter2;
    if (!partes->active()) partes->open();
    partes->append();
    regra::poe(partes, "TRATAMENTO", tratamento);
    partes->post();
}

void TGravaCPS::periodosAlterados()
{
    TDados& d = *Dados();
    db::DataSet* c = DadosAtendimento()->CPS1;
    const int codigo = regra::inteiro(c, "CODIGOCPS");
    // The periods are written by statements of their own: the discharge lock
    // of the period list guards the user's edits, not this bookkeeping.
    if (gravaDataVazia(c, "DATASAIDA")) {
        // The last period opens again only with its bed. A discharge this
        // save undoes is refused, naming the holder, when another admission
        // holds that bed; an admission already readmitted without it (the
        // user agreed when clearing the discharge) is saved and gets the bed
        // back once it is free.
        periodos::reabreUltimo(SGBD()->TransFatura, codigo, !m_desfazAlta);
    } else {
        db::Query abertos(SGBD()->Fatura, SGBD()->TransFatura);
        abertos.setSql(QStringList{QStringLiteral("SELECT INTER4NO, LEITO FROM INTER4"),
                                   QStringLiteral("WHERE CODIGOINT = :CODIGOINT AND DATAFIM IS NULL"),
                                   QStringLiteral("ORDER BY DATA, HORA")});
        abertos.setParam(QStringLiteral("CODIGOINT"), codigo);
        abertos.open();
        QList<QPair<QVariant, QVariant>> periodos;
        for (; !abertos.eof(); abertos.next())
            periodos.append({abertos.fieldByName(QStringLiteral("INTER4NO"))->value(), abertos.fieldByName(QStringLiteral("LEITO"))->value()});
        abertos.close();
        const QDate saida = gravaDia(c, "DATASAIDA");
        const QDateTime horaSaida = regra::data(c, "HORASAIDA");
        gravaJuntos([&] {
            for (const auto& [numero, leito] : periodos) {
                // A bed someone else holds by now stays theirs.
                leitos::libera(SGBD()->TransFatura, leito.toInt(), codigo);
                gravaExecuta(QStringLiteral("UPDATE INTER4 SET DATAFIM = :DATAFIM, HORAFIM = :HORAFIM WHERE INTER4NO = :INTER4NO"),
                             {{QStringLiteral("DATAFIM"), saida},
                              {QStringLiteral("HORAFIM"), horaSaida.isValid() ? QVariant(horaSaida.time()) : QVariant()},
                              {QStringLiteral("INTER4NO"), numero}});
            }
        });
    }
    gravaReabreInter4(d);
    if (DadosInternacao()->Leitos->active()) DadosInternacao()->Leitos->refresh();
}

void TGravaCPS::permanenciaEmergencia()
{
    TDados& d = *Dados();
    db::DataSet* c = DadosAtendimento()->CPS1;
    const int codigo = regra::inteiro(c, "CODIGOCPS");
    const QVariantMap pCodigo{{QStringLiteral("CODIGOINT"), codigo}};
    const QVariantMap primeiro = gravaLinha({QStringLiteral("SELECT FIRST 1 DATA, HORA"), QStringLiteral("FROM INTER4"),
                                             QStringLiteral("WHERE CODIGOINT = :CODIGOINT"), QStringLiteral("ORDER BY DATA ASC")},
                                            pCodigo);
    const QVariantMap ultimoFim = gravaLinha({QStringLiteral("SELECT FIRST 1 DATA, HORA, LEITO, A_ALA"), QStringLiteral("FROM INTER4"),
                                              QStringLiteral("WHERE CODIGOINT = :CODIGOINT"), QStringLiteral("ORDER BY DATAFIM DESC")},
                                             pCodigo);
    const QDate inicio = primeiro.value(QStringLiteral("DATA")).toDate();
    if (!primeiro.isEmpty() && inicio == gravaDia(c, "A_DATAFAT")) return;
    gravaJuntos([&] {
        gravaExecuta(QStringLiteral("INSERT INTO INTER4 (CODIGOINT, DATA, HORA, A_ALA, LEITO, DATAFIM, HORAFIM, CODIGO) "
                                    "VALUES (:CODIGOINT, :DATA, :HORA, :A_ALA, :LEITO, :DATAFIM, :HORAFIM, :CODIGO)"),
                     {{QStringLiteral("CODIGOINT"), codigo},
                      {QStringLiteral("DATA"), gravaDia(c, "A_DATAFAT")},
                      {QStringLiteral("HORA"), regra::data(c, "A_HORA").time()},
                      {QStringLiteral("A_ALA"), regra::inteiro(c, "A_ALA")},
                      {QStringLiteral("LEITO"), regra::inteiro(c, "A_LEITO")},
                      {QStringLiteral("DATAFIM"), ultimoFim.value(QStringLiteral("DATA"))},
                      {QStringLiteral("HORAFIM"), ultimoFim.value(QStringLiteral("HORA"))},
                      {QStringLiteral("CODIGO"), gravaUsuario(d)}});
    });
    gravaReabreInter4(d);
}
