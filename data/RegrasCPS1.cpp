#include "data/RegrasCPS1.h"

#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QTime>

#include "core/Navegacao.h"
#include "core/Parametros.h"
#include "core/Precificacao.h"
#include "data/Arquivos.h"
#include "data/U_SGBD.h"
#include "platform/db/DataSet.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/os/IniFile.h"
#include "platform/ui/Messages.h"

namespace Arquivos {
bool NovoAtendimento = false;
}

namespace {

TRegrasCPS1* g_regrasCPS1 = nullptr;

db::Field* rc1Campo(db::Query* q, const char* nome) { return q ? q->findField(QLatin1String(nome)) : nullptr; }
QString rc1Tx(db::Query* q, const char* nome)
{
    db::Field* f = rc1Campo(q, nome);
    return f ? f->asString() : QString();
}
double rc1Num(db::Query* q, const char* nome)
{
    db::Field* f = rc1Campo(q, nome);
    return f ? f->asFloat() : 0.0;
}
int rc1Int(db::Query* q, const char* nome)
{
    db::Field* f = rc1Campo(q, nome);
    return f ? f->asInteger() : 0;
}
QDateTime rc1Data(db::Query* q, const char* nome)
{
    db::Field* f = rc1Campo(q, nome);
    return f && !f->isNull() ? f->asDateTime() : QDateTime();
}
void rc1Poe(db::Query* q, const char* nome, const QVariant& v) { q->fieldByName(QLatin1String(nome))->setValue(v); }

[[noreturn]] void rc1Recusa(ui::MsgKind tipo, const QString& texto)
{
    ui::showMessage(tipo, texto);
    db::abort();
}

QString rc1Ini(const char* chave, const QString& padrao)
{
    return Arquivos::IniUsuario ? Arquivos::IniUsuario->readString(QStringLiteral("main"), QLatin1String(chave), padrao) : padrao;
}

const QString rc1Finalizado = QStringLiteral("Atenção\rNão é possivel modificar atendimento\rpois o mesmo já se encontra "
                                             "finalizado!");

QString rc1TravaConvenio(int numero)
{
    return QStringLiteral("Impossivel Modificar/Excluir em Data < que o limite\restabelecido p/ o Convêno ref. Atualização "
                          "de Dados.\rConf. de Faturamento->Trava de Faturamento(%1)")
        .arg(numero);
}

QString rc1Lote(db::Query* cab)
{
    return QStringLiteral("Impossivel Modificar/Excluir C.P.S.\rCPS em lote de fatura. Lote:") +
           QString::number(static_cast<qlonglong>(rc1Num(cab, "FATURA")));
}

}  // namespace

TRegrasCPS1& RegrasCPS1() { return *g_regrasCPS1; }

TRegrasCPS1::TRegrasCPS1(TDados& dados) : QObject(&dados), d(dados)
{
    setObjectName(QStringLiteral("RegrasCPS1"));
    g_regrasCPS1 = this;
}

TRegrasCPS1::~TRegrasCPS1()
{
    if (g_regrasCPS1 == this) g_regrasCPS1 = nullptr;
}

QVariant TRegrasCPS1::codigoAtendimento() const
{
    // A note written while no attendance is open keeps the number it was given.
    db::Field* f = d.CPS1->active() ? d.CPS1->findField(QStringLiteral("CODIGOCPS")) : nullptr;
    return f ? f->value() : QVariant();
}

int TRegrasCPS1::usuario() const { return d.Vendedor && d.Vendedor->active() ? rc1Int(d.Vendedor, "CODIGO") : 0; }

void TRegrasCPS1::instala()
{
    db::DataSet* c = d.CPS1;
    // None of these events of the header and its notes has another handler.
    c->beforeInsert = [this](db::DataSet& ds) { CPS1BeforeInsert(ds); };
    c->afterInsert = [this](db::DataSet& ds) { CPS1AfterInsert(ds); };
    c->beforePost = [this](db::DataSet& ds) { CPS1BeforePost(ds); };
    c->afterPost = [this](db::DataSet& ds) { CPS1AfterPost(ds); };
    c->afterEdit = [this](db::DataSet& ds) { CPS1AfterEdit(ds); };
    c->beforeEdit = [this](db::DataSet& ds) { CPS1BeforeEdit(ds); };
    c->beforeDelete = [this](db::DataSet& ds) { CPS1BeforeDelete(ds); };
    c->onCalcFields = [this](db::Query& ds) { CPS1CalcFields(ds); };
    c->addCalculatedField(QStringLiteral("TIPOATEND_NOME"), db::FieldType::String, 40);
    c->addCalculatedField(QStringLiteral("TIPOATEND1_NOME"), db::FieldType::String, 40);
    c->addCalculatedField(QStringLiteral("A_TIPO_NOME"), db::FieldType::String, 30);
    c->addCalculatedField(QStringLiteral("IMC"), db::FieldType::Float)->displayFormat = QStringLiteral("#,##0.00");
    c->addCalculatedField(QStringLiteral("SEPSE"), db::FieldType::String, 1);
    c->addCalculatedField(QStringLiteral("TOTAL"), db::FieldType::Integer);
    c->addCalculatedField(QStringLiteral("COR"), db::FieldType::String, 15);
    c->addCalculatedField(QStringLiteral("MedSol"), db::FieldType::String, 20);

    d.CPSOBS->afterOpen = [](db::Query& q) {
        auto& ds = static_cast<db::DataSet&>(q);
        if (ds.isEmpty()) ds.append();
    };
    d.CPSOBS->afterInsert = [this](db::DataSet& ds) {
        rc1Poe(&ds, "CODIGOCPS", codigoAtendimento());
        rc1Poe(&ds, "DATAUSER1", QDateTime::currentDateTime());
    };
    d.CPSOBS->afterEdit = [](db::DataSet& ds) { rc1Poe(&ds, "DATAUSER2", QDateTime::currentDateTime()); };
    d.ATENDIMENTOOBS->afterInsert = [this](db::DataSet& ds) {
        rc1Poe(&ds, "CODIGOCPS", codigoAtendimento());
        rc1Poe(&ds, "USER1", usuario());
        rc1Poe(&ds, "DATAUSER1", QDateTime::currentDateTime());
        rc1Poe(&ds, "VERSAO", Arquivos::VersaoSistema);
    };
    d.ATENDIMENTOOBS->afterEdit = [this](db::DataSet& ds) {
        rc1Poe(&ds, "USER2", usuario());
        rc1Poe(&ds, "DATAUSER2", QDateTime::currentDateTime());
        rc1Poe(&ds, "VERSAO1", Arquivos::VersaoSistema);
    };
    d.CPSControle->afterInsert = [this](db::DataSet& ds) {
        rc1Poe(&ds, "CODIGOCPS", codigoAtendimento());
        rc1Poe(&ds, "DATA1", QDateTime(QDate::currentDate(), QTime(0, 0)));
        rc1Poe(&ds, "USER1", usuario());
    };
    d.CPSControle->afterEdit = [this](db::DataSet& ds) {
        rc1Poe(&ds, "DATA2", QDateTime(QDate::currentDate(), QTime(0, 0)));
        rc1Poe(&ds, "USER2", usuario());
    };
}

void TRegrasCPS1::CPS1BeforeInsert(db::DataSet&)
{
    if (rc1Ini("podeincluircps", QString()).toUpper() == QLatin1String("N") ||
        LeParametro(QStringLiteral("PodeIncluirCPSGeral")) == QLatin1String("N"))
        rc1Recusa(ui::MsgKind::Error, QStringLiteral("Profissional não pode Criar um novo CPS.\rDeve esperar que a Recepção "
                                                     "Abra o Atendimento"));
}

void TRegrasCPS1::CPS1AfterInsert(db::DataSet& ds)
{
    rc1Poe(&ds, "CODIGOCPS", ProximoCodigo(QStringLiteral("GEN_CPS1")));
    rc1Poe(&ds, "VALORTOTAL", 0);
    rc1Poe(&ds, "TOTALMATMED", 0);
    rc1Poe(&ds, "DESCONTO", 0);
    const QDateTime agora = QDateTime::currentDateTime();
    try {
        rc1Poe(&ds, "A_DATAFAT", QDateTime(agora.date(), QTime(0, 0)));
    } catch (const db::Abort&) {
        return;   // the date rule refused today: the row keeps its number and zero totals
    }
    // The date rule of the header copies A_DATAFAT into A_DATA; without it
    // the copy is made here.
    if (rc1Campo(&ds, "A_DATA")->isNull()) rc1Poe(&ds, "A_DATA", QDateTime(agora.date(), QTime(0, 0)));
    rc1Poe(&ds, "EMPRESA", 1);
    rc1Poe(&ds, "A_HORA", agora);
    rc1Poe(&ds, "GLOSA", 0);
    rc1Poe(&ds, "IMPRESSO", QStringLiteral("N"));
    rc1Poe(&ds, "TIPOATEND", QStringLiteral("0"));
    rc1Poe(&ds, "TIPOATEND1", QStringLiteral("0"));
    rc1Poe(&ds, "PRENATAL", QStringLiteral("1"));
    rc1Poe(&ds, "A_TIPO", QStringLiteral("1"));
    rc1Poe(&ds, "A_ALA", 0);
    rc1Poe(&ds, "A_LEITO", 0);
    rc1Poe(&ds, "A_SITUACAO", QStringLiteral("0"));
    rc1Poe(&ds, "FATURA", 0);
    rc1Poe(&ds, "CODIGO", usuario());
    rc1Poe(&ds, "A_CODIGO1", usuario());
    rc1Poe(&ds, "IP", Arquivos::IPEstacao);
    rc1Poe(&ds, "VERSAO", Arquivos::VersaoSistema);
    rc1Poe(&ds, "RESULTADO", QString());
    if (rc1Ini("oftalmo", QStringLiteral("0")) == QLatin1String("1") || LeParametro(QStringLiteral("oftalmo")) == QLatin1String("S") ||
        LeParametroUsuario(QStringLiteral("oftalmoUsuario"), QStringLiteral("S")) == QLatin1String("S"))
        rc1Poe(&ds, "ATENDIMENTO",
               QStringLiteral("HMA:\r\rAMF:( )GLAUCOMA  ( )DIABETES  ( )HIPERTENSÃO  ( )OUTROS"));
}

void TRegrasCPS1::CPS1BeforePost(db::DataSet& ds)
{
    localizaConvenio();
    if (d.Convenio->active() && !d.Convenio->isEmpty()) rc1Poe(&ds, "EMPRESA", d.Convenio->fieldByName(QStringLiteral("EMPRESA"))->value());
    if (ds.state() == db::State::Insert) {
        rc1Poe(&ds, "CODIGO", usuario());
        rc1Poe(&ds, "A_CODIGO1", usuario());
        Arquivos::NovoAtendimento = true;
    } else {
        rc1Poe(&ds, "A_CODIGO1", usuario());
        Arquivos::NovoAtendimento = false;
    }
    const int tipo = rc1Int(&ds, "CODIGOPLA");
    if (tipo == 3 || tipo == 7) {
        const auto recusa = [&ds](const QString& texto) {
            ui::error(texto);
            ds.cancel();
            db::abort();
        };
        if (rc1Tx(&ds, "A_CID").trimmed().isEmpty())
            recusa(QStringLiteral("Atenção! Se trata de um internamento. \rFavor preencher o Campo CID-10, mesmo\rque este "
                                  "seja provisório deve ser \rpreenchido."));
        if (rc1Tx(&ds, "TIPOATEND1") == QLatin1String("0"))
            recusa(QStringLiteral("Atenção! Se trata de um internamento. \rFavor preencher o Campo Tipo de Internação\ros "
                                  "Campos se encontram na aba de\rOutras Informações ou F8."));
        if (rc1Int(&ds, "A_ALA") == 0 || rc1Int(&ds, "A_LEITO") == 0)
            recusa(QStringLiteral("Atenção! Se trata de um internamento. \rFavor preencher o Campo Ala e Leito.\rAmbos os "
                                  "Campos se encontram na aba de\rInternamento assim como as informações do "
                                  "\rAcompanhante."));
    }
    // The number shown while the row was new is only a forecast: the
    // database draws the real one, so two stations never store the same.
    if (ds.state() == db::State::Insert) rc1Campo(&ds, "CODIGOCPS")->clear();
}

void TRegrasCPS1::CPS1AfterPost(db::DataSet& ds)
{
    SGBD()->TransFatura->commitRetaining();
    const db::Bookmark marca = ds.bookmark();
    const QString chave = QStringLiteral("WHERE CPS1.CODIGOCPS=0%1").arg(static_cast<qlonglong>(rc1Num(&ds, "CODIGOCPS")));
    ds.close();
    // A new row is found again by the number the database gave it.
    if (Arquivos::NovoAtendimento) ds.setSqlLine(4, chave);
    ds.open();
    ds.gotoBookmark(marca);
}

void TRegrasCPS1::CPS1AfterEdit(db::DataSet& ds)
{
    rc1Poe(&ds, "A_CODIGO1", usuario());
    rc1Poe(&ds, "IP", Arquivos::IPEstacao);
    rc1Poe(&ds, "VERSAO", Arquivos::VersaoSistema);
    if (rc1Tx(&ds, "INDICAACIDENTE").isEmpty()) rc1Poe(&ds, "INDICAACIDENTE", QStringLiteral("2"));
    for (const char* blob : {"ATENDIMENTO", "ANTECEDENTE", "EXAME", "RESULTADO", "TRATAMENTO"})
        if (rc1Campo(&ds, blob)->isNull()) rc1Poe(&ds, blob, QStringLiteral(" "));
}

void TRegrasCPS1::CPS1CalcFields(db::Query& ds)
{
    db::Query* c = &ds;
    rc1Poe(c, "TIPOATEND_NOME", core::NomeTipoAtend(rc1Tx(c, "TIPOATEND")));
    rc1Poe(c, "TIPOATEND1_NOME",
           core::NomeTipoAtend1(rc1Tx(c, "TIPOATEND1"), LeParametro(QStringLiteral("pediatriaparaneonatal")) == QLatin1String("S")));
    rc1Poe(c, "A_TIPO_NOME", core::NomeATipo(rc1Tx(c, "A_TIPO")));
    if (!rc1Tx(c, "ALTURA").isEmpty() && !rc1Tx(c, "PESO").isEmpty())
        rc1Poe(c, "IMC", core::IndiceMassaCorporal(rc1Num(c, "ALTURA"), rc1Num(c, "PESO")));
    if (d.CPSOBS->active() && !d.CPSOBS->isEmpty()) rc1Poe(c, "SEPSE", rc1Tx(d.CPSOBS, "SEPSE"));
    const core::EscoreAlerta e =
        core::EscoreAlertaPrecoce(rc1Tx(c, "FR"), rc1Tx(c, "SPO2"), rc1Tx(c, "TA2"), rc1Tx(c, "PA"), rc1Tx(c, "FC"));
    rc1Poe(c, "TOTAL", e.total);
    rc1Poe(c, "COR", e.cor);
}

// ---------------------------------------------------------------- locks

bool TRegrasCPS1::liberaAcesso() const
{
    return LeParametroUsuario(QStringLiteral("LiberaAcessoTtAtend"), QStringLiteral("NADA")) == QLatin1String("S");
}

void TRegrasCPS1::localizaConvenio()
{
    const int convenio = rc1Int(d.CPS1, "CONVENIO");
    if (!d.Convenio->active()) d.Convenio->open();
    if (rc1Int(d.Convenio, "CONVENIO") != convenio) d.Convenio->locate(QStringLiteral("CONVENIO"), {convenio});
}

namespace {

// Status of the attendance's appointment read by its number; -1 when there is none.
int rc1StatusMarcacao(double numero, int* existe)
{
    db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
    q.setSql(QStringList{QStringLiteral("SELECT STATUS, NUMERO FROM MARCACAO"), QStringLiteral("WHERE NUMERO = :NUMERO")});
    q.setParam(QStringLiteral("NUMERO"), static_cast<qlonglong>(numero));
    q.open();
    *existe = q.isEmpty() ? 0 : 1;
    return q.isEmpty() ? -1 : q.fieldByName(QStringLiteral("STATUS"))->asInteger();
}

}  // namespace

void TRegrasCPS1::CPS1BeforeEdit(db::DataSet& ds)
{
    if (liberaAcesso()) return;
    if (rc1Num(&ds, "FATURA") != 0) rc1Recusa(ui::MsgKind::Error, rc1Lote(&ds));
    const int tipo = rc1Int(&ds, "CODIGOPLA");
    if (AtendimentoSoDoProfissional && rc1Tx(&ds, "MEDRESP") != rc1Tx(d.Vendedor, "MEDICO") && tipo == 1 &&
        rc1Int(&ds, "MEDRESP") != ProfissionalIsento)
        rc1Recusa(ui::MsgKind::Information, QStringLiteral("Atendimento não pertence ao profissional"));
    localizaConvenio();
    const QDateTime limite = rc1Data(d.Empresas, "P_DATAMIN");
    const QDateTime dataFat = rc1Data(&ds, "A_DATAFAT");
    if (limite.isValid() && dataFat.isValid() && limite.date() > dataFat.date())
        rc1Recusa(ui::MsgKind::Error, QStringLiteral("Impossivel Modificar/Excluir C.P.S. Data < que o limite\rdefinido pelo "
                                                     "C.P.D. ref. Atualizações de dados.\rDefinição no Cadastro de Empresas"));
    const QDateTime data = rc1Data(&ds, "A_DATA");
    if (data.isValid()) {
        const QDateTime trava = rc1Data(d.Convenio, tipo == 1 ? "TRAVAEM" : "TRAVAEM1");
        if ((tipo == 1 || tipo == 2) && trava.isValid() && trava.date() >= data.date())
            rc1Recusa(ui::MsgKind::Error, rc1TravaConvenio(tipo == 1 ? 15 : 16));
    }
    if (tipo >= 3) return;
    if (rc1Tx(&ds, "ESTADO") == QLatin1String("4")) rc1Recusa(ui::MsgKind::Warning, rc1Finalizado);
    const double numero = rc1Num(&ds, "MARCACAO");
    if (d.Marcacao && d.Marcacao->active() && rc1Int(d.Marcacao, "NUMERO") > 0 && rc1Num(d.Marcacao, "NUMERO") == numero &&
        dataFat.isValid() && dataFat.date() < QDate::currentDate())
        return;
    int existe = 0;
    const int status = rc1StatusMarcacao(numero, &existe);
    // Editing puts the appointment back in attendance; one already attended
    // stays attended.
    if (existe && status != 4)
        d.ExecutaSQL(QStringLiteral("UPDATE MARCACAO SET STATUS='3' WHERE NUMERO=%1").arg(static_cast<qlonglong>(numero)));
}

void TRegrasCPS1::CPS1BeforeDelete(db::DataSet& ds)
{
    if (!liberaAcesso()) {
        if (rc1Num(&ds, "FATURA") != 0) rc1Recusa(ui::MsgKind::Error, rc1Lote(&ds));
        localizaConvenio();
        const int tipo = rc1Int(&ds, "CODIGOPLA");
        const QDateTime data = rc1Data(&ds, "A_DATA");
        if (data.isValid()) {
            const QDateTime trava = rc1Data(d.Convenio, tipo == 1 ? "TRAVAEM" : "TRAVAEM1");
            if ((tipo == 1 || tipo == 2) && trava.isValid() && trava.date() >= data.date())
                rc1Recusa(ui::MsgKind::Error, rc1TravaConvenio(tipo == 1 ? 1 : 2));
        }
        const double numero = rc1Num(&ds, "MARCACAO");
        int status;
        if (d.Marcacao && d.Marcacao->active() && rc1Int(d.Marcacao, "NUMERO") > 0 && rc1Num(d.Marcacao, "NUMERO") == numero) {
            status = rc1Int(d.Marcacao, "STATUS");
        } else {
            int existe = 0;
            status = rc1StatusMarcacao(numero, &existe);
        }
        if (status == 4) rc1Recusa(ui::MsgKind::Warning, rc1Finalizado);
    }
    if (!d.PodeExcluirAtendimento()) db::abort();
}

void TRegrasCPS1::BloqueaCPSConferido()
{
    if (rc1Tx(d.CPS1, "CONFERIDO") != QLatin1String("1")) return;
    ui::error(QStringLiteral("CPS já está conferido impossível alteração"));
    if (usuario() != 1) db::abort();
}

void TRegrasCPS1::mostraUltimaAlteracao(const char* colunaUsuario, const char* colunaData)
{
    const int codigo = rc1Int(d.CPS1, colunaUsuario);
    if (codigo == 0) {
        ui::information(QStringLiteral("Nenhuma Informação Disponível"));
        return;
    }
    db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
    q.setSql(QStringList{QStringLiteral("SELECT A_NOME FROM USUARIOS"), QStringLiteral("WHERE CODIGO = :CODIGO")});
    q.setParam(QStringLiteral("CODIGO"), codigo);
    q.open();
    const QString nome = q.isEmpty() ? QString() : q.fieldByName(QStringLiteral("A_NOME"))->asString();
    const QDateTime quando = rc1Data(d.CPS1, colunaData);
    ui::information(QStringLiteral("Responsável pela Ult. Alteração:") + nome + QStringLiteral(".\rData da Modificação do Status:") +
                    (quando.isValid() ? quando.toString(QStringLiteral("dd/MM/yyyy hh:mm:ss")) : QString()));
}

void TRegrasCPS1::MostraModStatusCPS() { mostraUltimaAlteracao("USER4", "DATA4"); }

void TRegrasCPS1::MostraAltaCPS() { mostraUltimaAlteracao("USER5", "DATA5"); }
