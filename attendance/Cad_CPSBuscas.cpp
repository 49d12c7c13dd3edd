// The lookups of the attendance header and the window's keys: the patient
// list and a new patient in the patient register, the procedure,
// professional and CID lookups (their buttons and F1 in their fields), the
// search of an attendance by code or by patient, and the function keys
// the captions name. Each lookup writes the chosen code into its column;
// the description beside the code follows the row.
#include <QtCore/QEvent>
#include <QtCore/QObject>
#include <QtCore/QVariant>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <functional>
#include <tuple>
#include <optional>

#include "attendance/Cad_CPS.h"
#include "attendance/Cad_CPSInterno.h"
#include "core/Formatacao.h"
#include "data/Arquivos.h"
#include "data/CamposRegra.h"
#include "data/DadosConta.h"
#include "data/DadosPacientes.h"
#include "data/RegrasCadastro.h"
#include "data/U_SGBD.h"
#include "lookups/Consulta.h"
#include "lookups/ConsultaCID.h"
#include "lookups/ConsultaMedicos.h"
#include "lookups/ConsultaProc.h"
#include "patients/Cad_Pacientes.h"
#include "patients/ConsultaAPac.h"
#include "patients/ConsultaListaPac.h"
#include "platform/db/DataSet.h"
#include "platform/db/DataSource.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/DBControls.h"
#include "platform/ui/ErrorHandler.h"
#include "platform/ui/Messages.h"
#include "ui_Cad_CPS.h"

namespace {

// Runs `fn` for each key pressed in the control; true from it takes the key.
class CadCpsBuscasTeclas : public QObject {
public:
    CadCpsBuscasTeclas(QWidget* controle, std::function<bool(QKeyEvent*)> fn) : QObject(controle), m_fn(std::move(fn))
    {
        controle->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() != QEvent::KeyPress) return QObject::eventFilter(o, e);
        bool tomou = false;
        ui::runGuarded([&] { tomou = m_fn(static_cast<QKeyEvent*>(e)); });
        return tomou || QObject::eventFilter(o, e);
    }

private:
    std::function<bool(QKeyEvent*)> m_fn;
};

bool cadCpsBuscasLetra(const QKeyEvent* e)
{
    return e->key() >= Qt::Key_A && e->key() <= Qt::Key_Z && !(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
}

// A second button of the same action follows its first one's enabling.
class CadCpsBuscasSegue : public QObject {
public:
    CadCpsBuscasSegue(QAbstractButton* primeiro, QAbstractButton* segundo) : QObject(segundo), m_segundo(segundo)
    {
        segundo->setEnabled(primeiro->isEnabled());
        primeiro->installEventFilter(this);
    }
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() == QEvent::EnabledChange) m_segundo->setEnabled(static_cast<QWidget*>(o)->isEnabled());
        return QObject::eventFilter(o, e);
    }

private:
    QAbstractButton* m_segundo;
};

// The text of the first column of a one-row statement; empty when none.
QString cadCpsBuscasDescricao(const QString& sql, const QString& codigo)
{
    if (codigo.isEmpty()) return {};
    db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
    q.setSql(sql);
    q.setParam(QStringLiteral("CODIGO"), codigo);
    q.open();
    return q.isEmpty() ? QString() : q.field(0)->asString().trimmed();
}

}  // namespace

void TCad_CPS::ligaBuscas()
{
    const auto clique = [this](QAbstractButton* b, void (TCad_CPS::*fn)()) {
        connect(b, &QAbstractButton::clicked, this, [this, fn] { ui::runGuarded([this, fn] { (this->*fn)(); }); });
    };
    clique(m_ui->SB2, &TCad_CPS::SB2Click);
    clique(m_ui->SB3, &TCad_CPS::SB3Click);
    // The two "Disca" buttons after them: the patient list and a new patient.
    for (auto [nome, primeiro, fn] : {std::tuple{"SpeedButton15", m_ui->SB2, &TCad_CPS::SB2Click},
                                      std::tuple{"SpeedButton16", m_ui->SB3, &TCad_CPS::SB3Click}}) {
        auto* disca = new QPushButton(QStringLiteral("Disca"), primeiro->parentWidget());
        disca->setObjectName(QLatin1String(nome));
        disca->setToolTip(primeiro->toolTip());
        disca->setAutoDefault(false);
        // As narrow as its word: the header's row has no room to spare.
        disca->setMaximumWidth(disca->fontMetrics().horizontalAdvance(disca->text()) + 14);
        for (QBoxLayout* lay : primeiro->parentWidget()->findChildren<QBoxLayout*>())
            if (const int onde = lay->indexOf(m_ui->SB3); onde >= 0) {
                lay->insertWidget(onde + (primeiro == m_ui->SB2 ? 1 : 2), disca);
                break;
            }
        new CadCpsBuscasSegue(primeiro, disca);
        clique(disca, fn);
    }
    clique(m_ui->SB1, &TCad_CPS::SB1Click);
    clique(m_ui->SB5, &TCad_CPS::SB5Click);
    clique(m_ui->BotaoCID10, &TCad_CPS::BotaoCID10Click);
    clique(m_ui->SB_PesqCidProc, &TCad_CPS::SB_PesqCidProcClick);
    clique(m_ui->BotaoCodigo, &TCad_CPS::BotaoCodigoClick);
    clique(m_ui->BotaoNome, &TCad_CPS::BotaoNomeClick);

    // F1 in the fields opens their lookup; the space bar in the patient field
    // takes the last patient registered, in the main procedure the default one.
    new CadCpsBuscasTeclas(m_ui->w_Paciente, [this](QKeyEvent* e) {
        if (e->key() == Qt::Key_F1 && !navegando()) {
            m_ui->w_Paciente->commit();
            SB2Click();
            return true;
        }
        if (e->key() == Qt::Key_Space && e->modifiers() == Qt::NoModifier && !navegando()) {
            UltimoPacienteRegistrado();
            return true;
        }
        return false;
    });
    new CadCpsBuscasTeclas(m_ui->w_CodAtend, [this](QKeyEvent* e) {
        if (e->key() == Qt::Key_F1 && !navegando()) {
            SB1Click();
            return true;
        }
        if (e->key() == Qt::Key_Space && e->modifiers() == Qt::NoModifier && !navegando()) {
            ConsultaPadrao();
            return true;
        }
        return false;
    });
    new CadCpsBuscasTeclas(m_ui->w_Medico, [this](QKeyEvent* e) {
        if (e->key() != Qt::Key_F1 && !cadCpsBuscasLetra(e)) return false;
        if (navegando() && !m_ui->Alterar->isEnabled()) return false;
        ConsultaProfissional(false);
        return true;
    });
    // An unknown code is told once as the clerk leaves the box; the text stays
    // there for correction, the look-up buttons still work (they take no
    // focus, so pressing one is no leaving), and the save asks again.
    for (ui::DBEdit* cid : {m_ui->w_Cid10, m_ui->w_CidObito}) cid->setRefusalKeepsFocus(false);
    for (QWidget* b : {static_cast<QWidget*>(m_ui->BotaoCID10), static_cast<QWidget*>(m_ui->SB_PesqCidProc),
                       static_cast<QWidget*>(m_ui->SpeedButton48), static_cast<QWidget*>(m_ui->SpeedButton49)})
        b->setFocusPolicy(Qt::NoFocus);
    for (ui::DBEdit* cid : {m_ui->w_Cid10, m_ui->w_CidObito})
        new CadCpsBuscasTeclas(cid, [this, cid](QKeyEvent* e) {
            if (e->key() != Qt::Key_F1) return false;
            ConsultaCid(cid == m_ui->w_CidObito ? "CIDOBITO" : "A_CID");
            return true;
        });

    // The keys the captions name (F3, F6 to F12) are read by the window's
    // key filter (Cad_CPSTeclas.cpp).

    // The names beside the main procedure and the diagnosis.
    const auto descricoes = [this] { ui::runGuarded([this] { MostraDescricoes(); }); };
    connect(DataSource, &db::DataSource::recordChanged, this, descricoes);
    connect(DataSource, &db::DataSource::stateChanged, this, descricoes);
    connect(DataSource, &db::DataSource::fieldChanged, this, [descricoes](db::Field* f) {
        if (!f || f->fieldName() == QLatin1String("PRINCIPAL") || f->fieldName() == QLatin1String("A_CID")) descricoes();
    });
}

void TCad_CPS::MostraDescricoes()
{
    const bool aberto = cps1()->active() && !cps1()->isEmpty();
    const QString principal = aberto ? cps("PRINCIPAL") : QString();
    const QString cid = aberto ? cps("A_CID") : QString();
    if (principal != m_principalMostrado) {
        m_principalMostrado = principal;
        m_ui->w_NomePrincipal->setText(cadCpsBuscasDescricao(
            QStringLiteral("SELECT FIRST 1 A_NOME FROM SERVICOS WHERE A_CODAMB = :CODIGO"), principal));
        // The whole name, where the column is too narrow for it.
        m_ui->w_NomePrincipal->setToolTip(m_ui->w_NomePrincipal->text());
    }
    if (cid != m_cidMostrado) {
        m_cidMostrado = cid;
        m_ui->w_NomeCid->setText(cadCpsBuscasDescricao(
            QStringLiteral("SELECT COALESCE(DESCRICAO, DESCR) FROM CID WHERE CID10 = :CODIGO"), cid));
        m_ui->w_NomeCid->setToolTip(m_ui->w_NomeCid->text());
    }
}

// ---------------------------------------------------------------- patient

void TCad_CPS::SB2Click()
{
    if (navegando() || !cps1()->active()) return;
    TConsultaListaPac* lista = ConsultaListaPac();
    lista->BitBtn4->hide();
    lista->IncluirSomenteNome = false;
    lista->TeclaInicial.clear();
    Arquivos::RetornoRegistroPaciente.clear();
    const double resposta = lista->ShowPaciente();
    if (resposta == 1) {
        // A patient chosen while the register reported a cancellation is not taken.
        if (Arquivos::RetornoRegistroPaciente == QLatin1String("Cancelou")) return;
        const qint64 codigo = static_cast<qint64>(lista->CodigoPacNo());
        if (codigo <= 0) return;
        regra::poe(cps1(), "CODIGOPAC", codigo);
        // Leaving the field runs its rules (an admission in course, the revision period).
        if (!cps("CONVENIO").isEmpty()) m_ui->w_Paciente->setFocus();
        return;
    }
    // "Cadastrar Paciente" of the list opened the register: its save comes back here.
    if (lista->Incluir)
        if (TCad_Pacientes* cadastro = Cad_Pacientes()) cadastro->w_Voltar->setText(QStringLiteral("Cad_CPS"));
}

void TCad_CPS::SB3Click()
{
    if (navegando() || !cps1()->active()) return;
    m_ui->w_Paciente->setFocus();
    // The register's save writes the new patient into this attendance and comes back.
    Dados()->cadastrar_paciente = QStringLiteral("S");
    Arquivos::RetornoRegistroPaciente = QStringLiteral("Cad_CPSIncluir");
    if (TConsulta* c = Consulta(); c && c->w_Busca) c->w_Busca->clear();
    TCad_Pacientes* cadastro = AbreCadPacientes(QStringLiteral("Cad_CPS"));
    if (!cadastro) return;
    cadastro->ActIncluirExecute();
}

void TCad_CPS::UltimoPacienteRegistrado()
{
    const QString atual = cps("CODIGOPAC");
    if (!atual.isEmpty() && atual != QLatin1String("0")) return;
    // The patient this station registered last is the key its own insert got
    // back: other stations draw from the same generator, so its current value
    // is as often theirs. A station that registered none takes the newest saved.
    const QVariantList& registrado = DadosPacientes()->Paciente->insertedKey();
    const bool proprio = !registrado.isEmpty() && !registrado.first().isNull();
    db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
    q.setSql(proprio ? QStringLiteral("SELECT CODIGOPAC FROM PACIENTE WHERE CODIGOPAC = :CODIGOPAC")
                     : QStringLiteral("SELECT MAX(CODIGOPAC) FROM PACIENTE HAVING MAX(CODIGOPAC) IS NOT NULL"));
    if (proprio) q.setParam(QStringLiteral("CODIGOPAC"), registrado.first());
    q.open();
    if (q.isEmpty()) return;
    regra::poe(cps1(), "CODIGOPAC", q.field(0)->value());
    m_ui->w_Paciente->reset();
}

// ---------------------------------------------------------------- procedure

void TCad_CPS::SB1Click()
{
    if (navegando() || !cps1()->active()) return;
    posicionaConvenio();
    TConsultaProc* p = ConsultaProc();
    p->TeclaInicial.clear();
    const int resposta = p->ShowModalParts();
    if (resposta != TConsultaProc::Escolheu || p->CodigoAMB().trimmed().isEmpty()) return;
    if (navegando()) return;
    if (m_ui->w_grupoSUS->isVisible() || tipoConvenio() == 10) regra::poe(cps1(), "GRUPOSUS", p->Query1GRUPOSUS());
    regra::poe(cps1(), "PRINCIPAL", p->CodigoAMB().trimmed());
    m_ui->w_CodAtend->reset();
    m_ui->w_CodAtend->setFocus();
}

void TCad_CPS::ConsultaPadrao()
{
    posicionaConvenio();
    if (m_ui->w_grupoSUS->isVisible()) {
        const QString codigoSus = cadCpsBuscasDescricao(QStringLiteral("SELECT CODIGOSUS FROM ESPECIALIDADE WHERE CODESP = :CODIGO"),
                                                        cps("ESPECIALIDADE"));
        if (!codigoSus.isEmpty()) {
            regra::poe(cps1(), "GRUPOSUS", codigoSus.left(2));
            regra::poe(cps1(), "PRINCIPAL", codigoSus.mid(2, 8));
        } else if (tipo() == 1) {
            regra::poe(cps1(), "GRUPOSUS", QStringLiteral("03"));
            regra::poe(cps1(), "PRINCIPAL", QStringLiteral("01010072"));
        } else if (tipo() == 2) {
            regra::poe(cps1(), "GRUPOSUS", QStringLiteral("03"));
            regra::poe(cps1(), "PRINCIPAL", ChaveInstalacao(QStringLiteral("EmergenciaSUSComObservacao")) ? QStringLiteral("01060029")
                                                                                                         : QStringLiteral("01060118"));
        }
    } else if (cps("PRINCIPAL").isEmpty()) {
        const QString padrao = convenioCampo("PADRAOCONSULTA");
        if (!padrao.isEmpty()) regra::poe(cps1(), "PRINCIPAL", padrao);
    }
    m_ui->w_CodAtend->reset();
}

// ---------------------------------------------------------------- professional

void TCad_CPS::SB5Click() { ConsultaProfissional(true); }

void TCad_CPS::ConsultaProfissional(bool peloBotao)
{
    if (peloBotao && (navegando() || !cps1()->active())) return;
    TConsultaMedicos* m = ConsultaMedicos();
    const int resposta = m->Show();
    if (resposta != 1 || m->A_MEDICOS().trimmed().isEmpty()) return;
    if (navegando()) ActEditarExecute();
    if (navegando()) return;
    regra::poe(cps1(), "MEDRESP", m->A_MEDICOS().trimmed().toInt());
    m_ui->w_Medico->reset();
    if (peloBotao) m_ui->w_MedResp->setFocus();
}

// ---------------------------------------------------------------- diagnosis

void TCad_CPS::BotaoCID10Click() { ConsultaCid("A_CID"); }

void TCad_CPS::ConsultaCid(const char* coluna)
{
    if (!cps1()->active()) return;
    if (navegando()) ActEditarExecute();
    if (navegando()) return;
    TConsultaCID* c = ConsultaCID();
    c->usuario = QString::number(regrascadastro::usuarioLogado(*Dados()));
    c->TeclaInicial.clear();
    const int resposta = c->ShowCid10();
    const QString cid = c->CID10().trimmed();
    if (resposta != TConsultaCID::Escolheu || cid.isEmpty() || navegando()) return;
    regra::poe(cps1(), coluna, cid);
    for (ui::DBEdit* e : {m_ui->w_Cid10, m_ui->w_CidObito}) e->reset();
}

void TCad_CPS::SB_PesqCidProcClick()
{
    if (navegando() || !cps1()->active()) return;
    TConsulta* c = Consulta();
    if (!c) return;
    c->CodigoAMB = cps("PRINCIPAL");
    const int resposta = c->ShowCid10Proc();
    const QString cid = c->texto(QStringLiteral("CID10Proc")).trimmed();
    if (resposta != TConsulta::Escolheu || cid.isEmpty() || navegando()) return;
    regra::poe(cps1(), "A_CID", cid);
    m_ui->w_Cid10->reset();
}

// ---------------------------------------------------------------- other attendances

bool TCad_CPS::GravaItensPendentes(const QString& avisoProcedimento, const QString& avisoMaterial)
{
    const auto pergunta = [](db::DataSet* item, const QString& aviso, const char* nome) {
        if (!item || (item->state() != db::State::Edit && item->state() != db::State::Insert)) return;
        const QString texto = aviso + regra::tx(item, nome) + QStringLiteral("\r") + QStringLiteral("Deseja Gravar?");
        if (ui::confirm(texto)) item->post();
    };
    pergunta(DadosConta()->CPS2, avisoProcedimento, "NOMEPROCEDIMENTO");
    pergunta(DadosConta()->CPS3, avisoMaterial, "A_NOME");
    return true;
}

void TCad_CPS::BotaoCodigoClick()
{
    if (!navegando()) return;
    GravaItensPendentes(QStringLiteral("Atenção. Você esta saindo da conta atual\rExiste item de Procedimento em Edição..\r"),
                        QStringLiteral("Atenção. Você esta saindo da conta atual\rExiste item de Material/Medicamento em Edição.\r"));
    const QString anterior = cps("CODIGOCPS");
    const std::optional<QString> resposta = ui::inputBox(QStringLiteral("Ir Para"), QStringLiteral("Codigo..."), QString());
    if (!resposta || resposta->trimmed().isEmpty()) return;
    const QString texto = core::RetiraAcentos(resposta->trimmed());
    bool numero = false;
    const qint64 codigo = texto.toLongLong(&numero);
    if (!numero) {
        ui::showMessage(ui::MsgKind::Error, QStringLiteral("'%1' não é um valor inteiro válido").arg(texto));
        return;
    }
    if (codigo <= 0) return;
    filtraCPS1(QStringLiteral("WHERE C.CODIGOCPS=%1").arg(codigo));
    if (!cps1()->isEmpty()) return;
    ui::warning(QStringLiteral("Registro não Encontrado!"));
    const QString filtro = cps1()->sql().value(5).trimmed();
    if (!filtro.isEmpty())
        filtraCPS1(QStringLiteral("WHERE C.CODIGOCPS=(SELECT MAX(CODIGOCPS) FROM CPS1 WHERE 1=1 ") + filtro + QStringLiteral(")"));
    else
        filtraCPS1(QStringLiteral("WHERE C.CODIGOCPS=%1").arg(anterior.toLongLong()));
}

void TCad_CPS::BotaoNomeClick()
{
    if (!navegando()) return;
    GravaItensPendentes(QStringLiteral("Atenção. Você esta saindo da conta atual,\rExiste item de Procedimento em Edição.\r"),
                        QStringLiteral("Atenção. Você esta saindo da conta atual\rExiste item de Material/Medicamento em Edição.\r"));
    TConsultaAPac* a = ConsultaAPac();
    a->setWindowTitle(QStringLiteral("Cadastro de CPS"));
    a->Resultado->setText(QStringLiteral("0"));
    a->exec();
    if (a->Resultado->text() == QLatin1String("0")) return;
    const qint64 codigo = static_cast<qint64>(a->CodigoCPSno());
    if (codigo == 0) return;
    filtraCPS1(QStringLiteral("WHERE CODIGOCPS=%1").arg(codigo));
    AtualizarPageControl();
}
