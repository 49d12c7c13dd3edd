/*
 * Applies the rules of the attendance header: the values a new row starts with, the stamps of who
 * changed it and when, the checks before it is stored, the locks against editing or deleting, and
 * its calculated columns. instala hangs these rules on the dataset events, so windows just insert,
 * edit, post or delete and the rules run by themselves. A post goes through CPS1BeforePost, which
 * records in NovoAtendimento whether the row is new, and then CPS1AfterPost, which commits and
 * reopens the header using that flag. The locks weigh the row against the agreement, company, user
 * and appointment datasets, so they depend on where those shared cursors stand.
 */
#include "data/Acessos.h"
#include "data/CamposRegra.h"
#include "data/RegrasCPS1.h"

#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QTime>

#include "data/DadosAgenda.h"
#include "data/DadosAtendimento.h"
#include "data/DadosConvenios.h"
#include "data/DadosEmpresa.h"
#include "data/DadosUsuarios.h"
#include "data/Navegacao.h"
#include "data/Parametros.h"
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
// Written by CPS1BeforePost and read by CPS1AfterPost, because the dataset no longer tells an
// insert from an edit once the post is done. It keeps its value until the next post.
bool NovoAtendimento = false;
}

namespace {

// Set by the constructor and cleared by the destructor; the object itself belongs to its QObject
// parent, not to this pointer.
TRegrasCPS1* g_regrasCPS1 = nullptr;

QString rc1Ini(const char* chave, const QString& padrao)
{
    // Before the user's ini file is loaded the pointer is null and the caller's default answers,
    // so these settings can be asked for at any moment.
    return Arquivos::IniUsuario ? Arquivos::IniUsuario->readString(QStringLiteral("main"), QLatin1String(chave), padrao) : padrao;
}

const QString rc1Finalizado = QStringLiteral("Atenção\rNão é possivel modificar atendimento\rpois o mesmo já se encontra "
                                             "finalizado!");

// The number tells the user which billing lock refused the change: edits pass 15 or 16, deletions
// 1 or 2, the first of each pair being for CODIGOPLA 1 and the second for CODIGOPLA 2. In the
// text, \r is a line break standing right before the word "estabelecido".
QString rc1TravaConvenio(int numero)
{
    return QStringLiteral("Impossivel Modificar/Excluir em Data < que o limite\restabelecido p/ o Convêno ref. Atualização "
                          "de Dados.\rConf. de Faturamento->Trava de Faturamento(%1)")
        .arg(numero);
}

QString rc1Lote(db::Query* cab)
{
    // The batch number is read as a floating value and cast to an integer, so 1520.0 appears as
    // "1520", with no decimals or exponent.
    return QStringLiteral("Impossivel Modificar/Excluir C.P.S.\rCPS em lote de fatura. Lote:") +
           QString::number(static_cast<qlonglong>(regra::num(cab, "FATURA")));
}

}  // namespace

// Dereferences without a test: a TRegrasCPS1 must have been built, and not yet destroyed, before
// this is called.
TRegrasCPS1& RegrasCPS1() { return *g_regrasCPS1; }

// The parent given to QObject deletes this object. Construction only registers the instance; no
// event is connected until instala is called.
TRegrasCPS1::TRegrasCPS1(TDados& dados) : QObject(&dados), d(dados)
{
    setObjectName(QStringLiteral("RegrasCPS1"));
    g_regrasCPS1 = this;
}

TRegrasCPS1::~TRegrasCPS1()
{
    // The test matters when a second instance was built later: destroying the older one must not
    // clear the pointer to the newer.
    if (g_regrasCPS1 == this) g_regrasCPS1 = nullptr;
}

QVariant TRegrasCPS1::codigoAtendimento() const
{
    // A note written while no attendance is open keeps the number it was given.
    db::Field* f = DadosAtendimento()->CPS1->active() ? DadosAtendimento()->CPS1->findField(QStringLiteral("CODIGOCPS")) : nullptr;
    // An invalid QVariant means there is no attendance to take a number from, either because the
    // header is closed or because it lacks the column.
    return f ? f->value() : QVariant();
}

// Gives 0 when no user dataset exists or it is closed, so the stamps that use it then carry user 0
// instead of failing.
int TRegrasCPS1::usuario() const { return DadosUsuarios()->Vendedor && DadosUsuarios()->Vendedor->active() ? regra::inteiro(DadosUsuarios()->Vendedor, "CODIGO") : 0; }

// Needs the datasets of DadosAtendimento to exist already. The handlers capture this object, so
// they must not fire after it is destroyed. Each assignment replaces whatever handler the event
// had.
void TRegrasCPS1::instala()
{
    db::DataSet* c = DadosAtendimento()->CPS1;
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
    // The display format affects only how the index is shown; the field holds the unrounded Float
    // it is given.
    c->addCalculatedField(QStringLiteral("IMC"), db::FieldType::Float)->displayFormat = QStringLiteral("#,##0.00");
    c->addCalculatedField(QStringLiteral("SEPSE"), db::FieldType::String, 1);
    c->addCalculatedField(QStringLiteral("TOTAL"), db::FieldType::Integer);
    c->addCalculatedField(QStringLiteral("COR"), db::FieldType::String, 15);
    c->addCalculatedField(QStringLiteral("MedSol"), db::FieldType::String, 20);
    // The header's times are times of day, whatever the column keeps beside them.
    regra::soHora(c, "A_HORA");
    regra::soHora(c, "HORASAIDA");

    // Opening the notes of an attendance that has none leaves a new row ready for typing. The
    // append fires afterInsert below, which gives that row its attendance number and creation
    // time.
    DadosAtendimento()->CPSOBS->afterOpen = [](db::Query& q) {
        auto& ds = static_cast<db::DataSet&>(q);
        if (ds.isEmpty()) ds.append();
    };
    DadosAtendimento()->CPSOBS->afterInsert = [this](db::DataSet& ds) {
        regra::poe(&ds, "CODIGOCPS", codigoAtendimento());
        regra::poe(&ds, "DATAUSER1", QDateTime::currentDateTime());
    };
    DadosAtendimento()->CPSOBS->afterEdit = [](db::DataSet& ds) { regra::poe(&ds, "DATAUSER2", QDateTime::currentDateTime()); };
    // Creation and change are stamped in separate columns (USER1, DATAUSER1, VERSAO against USER2,
    // DATAUSER2, VERSAO1), so an edit never overwrites who wrote the note first.
    DadosAtendimento()->ATENDIMENTOOBS->afterInsert = [this](db::DataSet& ds) {
        regra::poe(&ds, "CODIGOCPS", codigoAtendimento());
        regra::poe(&ds, "USER1", usuario());
        regra::poe(&ds, "DATAUSER1", QDateTime::currentDateTime());
        regra::poe(&ds, "VERSAO", Arquivos::VersaoSistema);
    };
    DadosAtendimento()->ATENDIMENTOOBS->afterEdit = [this](db::DataSet& ds) {
        regra::poe(&ds, "USER2", usuario());
        regra::poe(&ds, "DATAUSER2", QDateTime::currentDateTime());
        regra::poe(&ds, "VERSAO1", Arquivos::VersaoSistema);
    };
    DadosAtendimento()->CPSControle->afterInsert = [this](db::DataSet& ds) {
        regra::poe(&ds, "CODIGOCPS", codigoAtendimento());
        // The time is set to midnight, so this column carries the day alone, unlike the DATAUSER
        // columns above, which keep the moment.
        regra::poe(&ds, "DATA1", QDateTime(QDate::currentDate(), QTime(0, 0)));
        regra::poe(&ds, "USER1", usuario());
    };
    DadosAtendimento()->CPSControle->afterEdit = [this](db::DataSet& ds) {
        regra::poe(&ds, "DATA2", QDateTime(QDate::currentDate(), QTime(0, 0)));
        regra::poe(&ds, "USER2", usuario());
    };
    // A requested item typed on the page belongs to the attendance, with who wrote it and when.
    DadosAtendimento()->CPSAutSol->afterInsert = [this](db::DataSet& ds) {
        regra::poe(&ds, "CODIGOCPS", codigoAtendimento());
        regra::poe(&ds, "DATA1", QDateTime(QDate::currentDate(), QTime(0, 0)));
        regra::poe(&ds, "USER1", usuario());
    };
    DadosAtendimento()->CPSAutSol->afterEdit = [this](db::DataSet& ds) {
        regra::poe(&ds, "DATA2", QDateTime(QDate::currentDate(), QTime(0, 0)));
        regra::poe(&ds, "USER2", usuario());
    };
}

void TRegrasCPS1::CPS1BeforeInsert(db::DataSet&)
{
    // Either setting is enough to forbid creation. The workstation user's ini value is upper-cased
    // first, so "n" counts too, while the general parameter must be exactly "N". Missing values
    // allow the insert.
    if (rc1Ini("podeincluircps", QString()).toUpper() == QLatin1String("N") ||
        LeParametro(QStringLiteral("PodeIncluirCPSGeral")) == QLatin1String("N"))
        regra::recusa(ui::MsgKind::Error, QStringLiteral("Profissional não pode Criar um novo CPS.\rDeve esperar que a Recepção "
                                                     "Abra o Atendimento"));
}

void TRegrasCPS1::CPS1AfterInsert(db::DataSet& ds)
{
    // Gives the user a number to see while typing. CPS1BeforePost clears it before the row is
    // stored, so nothing should be saved elsewhere under this number until the post is done.
    regra::poe(&ds, "CODIGOCPS", ProximoCodigo(QStringLiteral("GEN_CPS1")));
    regra::poe(&ds, "VALORTOTAL", 0);
    regra::poe(&ds, "TOTALMATMED", 0);
    regra::poe(&ds, "DESCONTO", 0);
    const QDateTime agora = QDateTime::currentDateTime();
    try {
        // Assigned before the other defaults because setting this date can run a rule that aborts.
        // Catching the abort here keeps the new row open instead of failing the whole insert, but
        // the defaults further down are then not filled.
        regra::poe(&ds, "A_DATAFAT", QDateTime(agora.date(), QTime(0, 0)));
    } catch (const db::Abort&) {
        return;   // the date rule refused today: the row keeps its number and zero totals
    }
    // The date rule of the header copies A_DATAFAT into A_DATA; without it
    // the copy is made here.
    if (regra::campo(&ds, "A_DATA")->isNull()) regra::poe(&ds, "A_DATA", QDateTime(agora.date(), QTime(0, 0)));
    regra::poe(&ds, "EMPRESA", 1);
    regra::poe(&ds, "A_HORA", agora);
    regra::poe(&ds, "GLOSA", 0);
    regra::poe(&ds, "IMPRESSO", QStringLiteral("N"));
    // The "0" here and the zeros in A_ALA and A_LEITO count as "not filled in" for CPS1BeforePost,
    // which refuses them when CODIGOPLA is 3 or 7.
    regra::poe(&ds, "TIPOATEND", QStringLiteral("0"));
    regra::poe(&ds, "TIPOATEND1", QStringLiteral("0"));
    regra::poe(&ds, "PRENATAL", QStringLiteral("1"));
    regra::poe(&ds, "A_TIPO", QStringLiteral("1"));
    regra::poe(&ds, "A_ALA", 0);
    regra::poe(&ds, "A_LEITO", 0);
    regra::poe(&ds, "A_SITUACAO", QStringLiteral("0"));
    regra::poe(&ds, "FATURA", 0);
    regra::poe(&ds, "CODIGO", usuario());
    regra::poe(&ds, "A_CODIGO1", usuario());
    regra::poe(&ds, "IP", Arquivos::IPEstacao);
    regra::poe(&ds, "VERSAO", Arquivos::VersaoSistema);
    regra::poe(&ds, "DATA1", agora);
    regra::poe(&ds, "RESULTADO", QString());
    // Any one of the three settings is enough to start the text with the eye examination template;
    // note that the ini file says yes with "1" and the parameters with "S".
    if (rc1Ini("oftalmo", QStringLiteral("0")) == QLatin1String("1") || LeParametro(QStringLiteral("oftalmo")) == QLatin1String("S") ||
        LeParametroUsuario(QStringLiteral("oftalmoUsuario"), QStringLiteral("S")) == QLatin1String("S"))
        regra::poe(&ds, "ATENDIMENTO",
               QStringLiteral("HMA:\r\rAMF:( )GLAUCOMA  ( )DIABETES  ( )HIPERTENSÃO  ( )OUTROS"));
}

void TRegrasCPS1::CPS1BeforePost(db::DataSet& ds)
{
    // The agreement cursor has to be on this row's agreement before EMPRESA is copied from it on
    // the next line; otherwise the row would take the value of whichever agreement was current.
    localizaConvenio();
    if (DadosConvenios()->Convenio->active() && !DadosConvenios()->Convenio->isEmpty()) regra::poe(&ds, "EMPRESA", DadosConvenios()->Convenio->fieldByName(QStringLiteral("EMPRESA"))->value());
    if (ds.state() == db::State::Insert) {
        // CODIGO keeps the creator and is written only on insert, while A_CODIGO1 follows the last
        // user to save. The flag must be set here, while the state still says Insert.
        regra::poe(&ds, "CODIGO", usuario());
        regra::poe(&ds, "A_CODIGO1", usuario());
        Arquivos::NovoAtendimento = true;
    } else {
        regra::poe(&ds, "A_CODIGO1", usuario());
        Arquivos::NovoAtendimento = false;
    }
    const int tipo = regra::inteiro(&ds, "CODIGOPLA");
    // These two values are the admissions, which need a diagnosis code, an admission type, a ward
    // and a bed. The checks run in order and the first failure ends the post, so the user sees one
    // message at a time.
    if (tipo == 3 || tipo == 7) {
        // Cancels before aborting, so the refused row leaves insert or edit mode and what was
        // typed in it is dropped. The abort raises, which is why the checks below need no return.
        const auto recusa = [&ds](const QString& texto) {
            ui::error(texto);
            ds.cancel();
            db::abort();
        };
        if (regra::tx(&ds, "A_CID").trimmed().isEmpty())
            recusa(QStringLiteral("Atenção! Se trata de um internamento. \rFavor preencher o Campo CID-10, mesmo\rque este "
                                  "seja provisório deve ser \rpreenchido."));
        if (regra::tx(&ds, "TIPOATEND1") == QLatin1String("0"))
            recusa(QStringLiteral("Atenção! Se trata de um internamento. \rFavor preencher o Campo Tipo de Internação\r"
                                  "(Campo 22 - Tipo de Internamento), que se encontra na aba\rInternamento-F9."));
        if (regra::inteiro(&ds, "A_ALA") == 0 || regra::inteiro(&ds, "A_LEITO") == 0)
            recusa(QStringLiteral("Atenção! Se trata de um internamento. \rFavor preencher o Campo Ala e Leito.\rAmbos os "
                                  "Campos se encontram na aba de\rInternamento assim como as informações do "
                                  "\rAcompanhante."));
    }
    // The number shown while the row was new is only a forecast: the
    // database draws the real one, so two stations never store the same.
    if (ds.state() == db::State::Insert) regra::campo(&ds, "CODIGOCPS")->clear();
}

void TRegrasCPS1::CPS1AfterPost(db::DataSet& ds)
{
    // Commits but keeps the transaction context open, so the other datasets on the same
    // transaction stay usable.
    SGBD()->TransFatura->commitRetaining();
    // The bookmark and the key must both be taken before the close, since the row cannot be read
    // afterwards.
    const db::Bookmark marca = ds.bookmark();
    // The leading 0 does not change the value: attendance 1234 gives "CODIGOCPS=01234".
    const QString chave = QStringLiteral("WHERE CPS1.CODIGOCPS=0%1").arg(static_cast<qlonglong>(regra::num(&ds, "CODIGOCPS")));
    ds.close();
    // A new row is found again by the number the database gave it.
    if (Arquivos::NovoAtendimento) ds.setSqlLine(4, chave);
    ds.open();
    ds.gotoBookmark(marca);
}

// Runs only once CPS1BeforeEdit has let the edit through, so a refused edit leaves no stamp.
void TRegrasCPS1::CPS1AfterEdit(db::DataSet& ds)
{
    // The last change is stamped beside the creation, which stays as it was.
    regra::poe(&ds, "A_CODIGO1", usuario());
    regra::poe(&ds, "DATA2", QDateTime::currentDateTime());
    regra::poe(&ds, "IP1", Arquivos::IPEstacao);
    regra::poe(&ds, "VERSAO1", Arquivos::VersaoSistema);
    if (regra::tx(&ds, "INDICAACIDENTE").isEmpty()) regra::poe(&ds, "INDICAACIDENTE", QStringLiteral("2"));
    // Null texts become a single space, while texts that are already there, even empty ones, are
    // untouched.
    for (const char* blob : {"ATENDIMENTO", "ANTECEDENTE", "EXAME", "RESULTADO", "TRATAMENTO"})
        if (regra::campo(&ds, blob)->isNull()) regra::poe(&ds, blob, QStringLiteral(" "));
}

void TRegrasCPS1::CPS1CalcFields(db::Query& ds)
{
    db::Query* c = &ds;
    regra::poe(c, "TIPOATEND_NOME", core::NomeTipoAtend(regra::tx(c, "TIPOATEND")));
    regra::poe(c, "TIPOATEND1_NOME",
           core::NomeTipoAtend1(regra::tx(c, "TIPOATEND1"), LeParametro(QStringLiteral("pediatriaparaneonatal")) == QLatin1String("S")));
    regra::poe(c, "A_TIPO_NOME", core::NomeATipo(regra::tx(c, "A_TIPO")));
    // Without both height and weight the index is not assigned, so the column stays blank instead
    // of showing a meaningless figure.
    if (!regra::tx(c, "ALTURA").isEmpty() && !regra::tx(c, "PESO").isEmpty())
        regra::poe(c, "IMC", core::IndiceMassaCorporal(regra::num(c, "ALTURA"), regra::num(c, "PESO")));
    if (DadosAtendimento()->CPSOBS->active() && !DadosAtendimento()->CPSOBS->isEmpty()) regra::poe(c, "SEPSE", regra::tx(DadosAtendimento()->CPSOBS, "SEPSE"));
    // The five vital signs are passed as text, so a blank one reaches the scoring as blank and not
    // as zero. The one result supplies both the points and the colour, which therefore agree.
    const core::EscoreAlerta e =
        core::EscoreAlertaPrecoce(regra::tx(c, "FR"), regra::tx(c, "SPO2"), regra::tx(c, "TA2"), regra::tx(c, "PA"), regra::tx(c, "FC"));
    regra::poe(c, "TOTAL", e.total);
    regra::poe(c, "COR", e.cor);
}

// ---------------------------------------------------------------- locks

bool TRegrasCPS1::liberaAcesso() const
{
    // Only an exact "S" for this user lifts the locks. CPS1BeforeEdit then skips everything, the
    // appointment update included, while CPS1BeforeDelete still asks PodeExcluirAtendimento.
    return LeParametroUsuario(QStringLiteral("LiberaAcessoTtAtend"), QStringLiteral("NADA")) == QLatin1String("S");
}

// Moves the shared agreement cursor to the agreement of the current header row, opening the
// dataset when needed. The lookup is skipped when the cursor is already there, which spares a
// search on each post or edit.
void TRegrasCPS1::localizaConvenio()
{
    const int convenio = regra::inteiro(DadosAtendimento()->CPS1, "CONVENIO");
    if (!DadosConvenios()->Convenio->active()) DadosConvenios()->Convenio->open();
    if (regra::inteiro(DadosConvenios()->Convenio, "CONVENIO") != convenio) DadosConvenios()->Convenio->locate(QStringLiteral("CONVENIO"), {convenio});
}

namespace {

// Status of the attendance's appointment read by its number; -1 when there is none.
int rc1StatusMarcacao(double numero, int* existe)
{
    // Uses the same transaction as the header, so it also sees changes to the appointment that are
    // not committed yet.
    db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
    q.setSql(QStringList{QStringLiteral("SELECT STATUS, NUMERO FROM MARCACAO"), QStringLiteral("WHERE NUMERO = :NUMERO")});
    q.setParam(QStringLiteral("NUMERO"), static_cast<qlonglong>(numero));
    q.open();
    *existe = q.isEmpty() ? 0 : 1;
    // The -1 cannot be mistaken for status 4, so an attendance with no appointment is not treated
    // as attended.
    return q.isEmpty() ? -1 : q.fieldByName(QStringLiteral("STATUS"))->asInteger();
}

}  // namespace

void TRegrasCPS1::CPS1BeforeEdit(db::DataSet& ds)
{
    if (liberaAcesso()) return;
    if (regra::num(&ds, "FATURA") != 0) regra::recusa(ui::MsgKind::Error, rc1Lote(&ds));
    const int tipo = regra::inteiro(&ds, "CODIGOPLA");
    // Applies only to CODIGOPLA 1 and only when the setting is on. An attendance whose MEDRESP is
    // ProfissionalIsento stays open to every professional.
    if (AtendimentoSoDoProfissional && regra::tx(&ds, "MEDRESP") != regra::tx(DadosUsuarios()->Vendedor, "MEDICO") && tipo == 1 &&
        regra::inteiro(&ds, "MEDRESP") != ProfissionalIsento)
        regra::recusa(ui::MsgKind::Information, QStringLiteral("Atendimento não pertence ao profissional"));
    localizaConvenio();
    const QDateTime limite = regra::data(DadosEmpresa()->Empresas, "P_DATAMIN");
    const QDateTime dataFat = regra::data(&ds, "A_DATAFAT");
    // The limit day itself is still editable: with P_DATAMIN on 10 May, an A_DATAFAT of 9 May is
    // refused and one of 10 May passes. A missing date on either side disables the check.
    if (limite.isValid() && dataFat.isValid() && limite.date() > dataFat.date())
        regra::recusa(ui::MsgKind::Error, QStringLiteral("Impossivel Modificar/Excluir C.P.S. Data < que o limite\rdefinido pelo "
                                                     "C.P.D. ref. Atualizações de dados.\rDefinição no Cadastro de Empresas"));
    const QDateTime data = regra::data(&ds, "A_DATA");
    if (data.isValid()) {
        const QDateTime trava = regra::data(DadosConvenios()->Convenio, tipo == 1 ? "TRAVAEM" : "TRAVAEM1");
        // Here the lock day is included, unlike the company limit above: a lock on 10 May refuses
        // an A_DATA of 10 May and lets 11 May through. CODIGOPLA 1 is held to TRAVAEM, 2 to
        // TRAVAEM1, and other values to neither.
        if ((tipo == 1 || tipo == 2) && trava.isValid() && trava.date() >= data.date())
            regra::recusa(ui::MsgKind::Error, rc1TravaConvenio(tipo == 1 ? 15 : 16));
    }
    // From 3 upwards neither the finished state nor the appointment matters, so the edit is
    // allowed here and no appointment is touched.
    if (tipo >= 3) return;
    if (regra::tx(&ds, "ESTADO") == QLatin1String("4")) regra::recusa(ui::MsgKind::Warning, rc1Finalizado);
    const double numero = regra::num(&ds, "MARCACAO");
    // When the agenda stands on this attendance's appointment and the billing date is past, the
    // edit goes ahead without changing the appointment's status. Requiring NUMERO above 0 keeps
    // two blank numbers from counting as a match.
    if (DadosAgenda()->Marcacao && DadosAgenda()->Marcacao->active() && regra::inteiro(DadosAgenda()->Marcacao, "NUMERO") > 0 && regra::num(DadosAgenda()->Marcacao, "NUMERO") == numero &&
        dataFat.isValid() && dataFat.date() < QDate::currentDate())
        return;
    int existe = 0;
    const int status = rc1StatusMarcacao(numero, &existe);
    // Editing puts the appointment back in attendance; one already attended
    // stays attended.
    if (existe && status != 4)
        d.ExecutaSQL(QStringLiteral("UPDATE MARCACAO SET STATUS='3' WHERE NUMERO=%1").arg(static_cast<qlonglong>(numero)));
}

// The locks come first and can be lifted by liberaAcesso; the last question,
// PodeExcluirAtendimento, is put to everyone. The agreement lock follows the same inclusive date
// rule as in CPS1BeforeEdit.
void TRegrasCPS1::CPS1BeforeDelete(db::DataSet& ds)
{
    if (!liberaAcesso()) {
        if (regra::num(&ds, "FATURA") != 0) regra::recusa(ui::MsgKind::Error, rc1Lote(&ds));
        localizaConvenio();
        const int tipo = regra::inteiro(&ds, "CODIGOPLA");
        const QDateTime data = regra::data(&ds, "A_DATA");
        if (data.isValid()) {
            const QDateTime trava = regra::data(DadosConvenios()->Convenio, tipo == 1 ? "TRAVAEM" : "TRAVAEM1");
            if ((tipo == 1 || tipo == 2) && trava.isValid() && trava.date() >= data.date())
                regra::recusa(ui::MsgKind::Error, rc1TravaConvenio(tipo == 1 ? 1 : 2));
        }
        const double numero = regra::num(&ds, "MARCACAO");
        int status;
        // When the agenda is already on this appointment its status is taken from there, sparing a
        // query; otherwise it is read from the database by number.
        if (DadosAgenda()->Marcacao && DadosAgenda()->Marcacao->active() && regra::inteiro(DadosAgenda()->Marcacao, "NUMERO") > 0 && regra::num(DadosAgenda()->Marcacao, "NUMERO") == numero) {
            status = regra::inteiro(DadosAgenda()->Marcacao, "STATUS");
        } else {
            int existe = 0;
            status = rc1StatusMarcacao(numero, &existe);
        }
        // Deletion judges "finished" by the appointment's status, for every CODIGOPLA, whereas
        // editing looks at the header's own ESTADO.
        if (status == 4) regra::recusa(ui::MsgKind::Warning, rc1Finalizado);
    }
    if (!d.PodeExcluirAtendimento()) db::abort();
}

// To be called before changing a checked attendance. Everyone sees the message, but a master user
// may go on afterwards; for others the abort raises and stops the caller's operation.
void TRegrasCPS1::BloqueaCPSConferido()
{
    if (regra::tx(DadosAtendimento()->CPS1, "CONFERIDO") != QLatin1String("1")) return;
    ui::error(QStringLiteral("CPS já está conferido impossível alteração"));
    if (!UsuarioMestre(usuario())) db::abort();
}

// Takes the names of a user column and its date column in the header, so one routine serves
// several kinds of change. A user code of 0 means no such change was recorded, and no query is
// made.
void TRegrasCPS1::mostraUltimaAlteracao(const char* colunaUsuario, const char* colunaData)
{
    const int codigo = regra::inteiro(DadosAtendimento()->CPS1, colunaUsuario);
    if (codigo == 0) {
        ui::information(QStringLiteral("Nenhuma Informação Disponível"));
        return;
    }
    db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
    q.setSql(QStringList{QStringLiteral("SELECT A_NOME FROM USUARIOS"), QStringLiteral("WHERE CODIGO = :CODIGO")});
    q.setParam(QStringLiteral("CODIGO"), codigo);
    q.open();
    // A user no longer in the table gives an empty name, and a missing date an empty text, so the
    // message still appears with what is known.
    const QString nome = q.isEmpty() ? QString() : q.fieldByName(QStringLiteral("A_NOME"))->asString();
    const QDateTime quando = regra::data(DadosAtendimento()->CPS1, colunaData);
    ui::information(QStringLiteral("Responsável pela Ult. Alteração:") + nome + QStringLiteral(".\rData da Modificação do Status:") +
                    (quando.isValid() ? quando.toString(QStringLiteral("dd/MM/yyyy hh:mm:ss")) : QString()));
}

void TRegrasCPS1::MostraModStatusCPS() { mostraUltimaAlteracao("USER4", "DATA4"); }

void TRegrasCPS1::MostraAltaCPS() { mostraUltimaAlteracao("USER5", "DATA5"); }
