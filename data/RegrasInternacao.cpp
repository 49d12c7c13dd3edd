// Rules of the account parts and bed periods of an admission.
#include "data/RegrasInternacao.h"

#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QTime>
#include <QtCore/QVariant>
#include <exception>

#include "core/Arredonda.h"
#include "data/DadosAtendimento.h"
#include "data/DadosConvenios.h"
#include "data/DadosEmpresa.h"
#include "data/DadosInternacao.h"
#include "data/DadosUsuarios.h"
#include "data/Parametros.h"
#include "data/Arquivos.h"
#include "data/CamposRegra.h"
#include "data/U_SGBD.h"
#include "platform/db/DataSet.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/Event.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/os/Log.h"
#include "platform/ui/Messages.h"

namespace {

// Set by the constructor and cleared by the destructor, so RegrasInternacao() can be called only
// while a rules object is alive.
TRegrasInternacao* g_regrasInternacao = nullptr;

// Code of the logged user for the stamps and for the receivable; 0 when the user query is absent
// or closed, so a stamp can hold 0.
int internacaoUsuario(TDados& d) { return DadosUsuarios()->Vendedor && DadosUsuarios()->Vendedor->active() ? regra::inteiro(DadosUsuarios()->Vendedor, "CODIGO") : 0; }

// A date field that holds a date (the empty date of the old databases is no date).
bool internacaoDataPreenchida(db::Query* q, const char* nome)
{
    // A closed or empty query counts as having no date, so the locks that ask for a discharge date
    // let the operation through when there is no row to ask.
    if (!q || !q->active() || q->isEmpty()) return false;
    db::Field* f = regra::campo(q, nome);
    // The year test drops the placeholder date: 30/12/1899 is a valid date to Qt but gives false
    // here, and so does any day of 1900; the first day accepted is 01/01/1901.
    return f && !f->isNull() && f->asDateTime().isValid() && f->asDateTime().date().year() > 1900;
}

// Current time cut to whole seconds, so 14:05:09.730 is stored as 14:05:09.
QTime internacaoHoraAgora()
{
    const QTime t = QTime::currentTime();
    return QTime(t.hour(), t.minute(), t.second());
}

// Captions, display formats and edit masks of the admission datasets' fields.
// Procedure codes are typed with their dots and dash and stored as 8 digits.
struct InternacaoRotulo {
    // A pointer to member, not to a dataset: the table can be constant and is resolved against
    // DadosInternacao() only when instala runs, once the datasets exist.
    db::DataSet* TDadosInternacao::*dataset;
    const char* campo;
    // In this and the two members below a null pointer means that instala leaves the property of
    // the field as it is.
    const char* rotulo;
    const char* formato;
    const char* mascara;
};

// Each row names one field, and the field must belong to the dataset of its row, since instala
// adds it there by name. In the masks the middle part, 0, keeps the typed punctuation out of the
// stored value: 10.10.101-2 is stored as 10101012.
const InternacaoRotulo internacaoRotulos[] = {
    {&TDadosInternacao::Inter2, "TRATAMENTO", "Cód", nullptr, nullptr},
    {&TDadosInternacao::Inter2, "A_DATA", "Data", "dd/MM/yyyy", nullptr},
    {&TDadosInternacao::Inter2, "A_HORA", "Hora", "hh:mm", nullptr},
    {&TDadosInternacao::Inter2, "A_DATAFIM", "Dt Final", "dd/MM/yyyy", nullptr},
    {&TDadosInternacao::Inter2, "A_HORAFIM", "Hr Final", "hh:mm", nullptr},
    {&TDadosInternacao::Inter2, "A_ENVIO", "Envio", "dd/MM/yyyy", nullptr},
    {&TDadosInternacao::Inter2, "A_VALOR", "Valor", "#,##0.00", nullptr},
    {&TDadosInternacao::Inter2, "A_VALOR1", "Valor MM", "#,##0.00", nullptr},
    {&TDadosInternacao::Inter2, "A_VIA", "Via", nullptr, nullptr},
    {&TDadosInternacao::Inter4, "DATA", "Entrada", "dd/MM/yyyy", "!99/99/9999"},
    {&TDadosInternacao::Inter4, "HORA", "Horário", "hh:mm", "!90:00"},
    {&TDadosInternacao::Inter4, "DATAFIM", "Saida", "dd/MM/yyyy", nullptr},
    {&TDadosInternacao::Inter4, "HORAFIM", "Horário Saida", "hh:mm", nullptr},
    {&TDadosInternacao::Inter4, "FOIPARA", "Foi p/ o Leito...", nullptr, nullptr},
    {&TDadosInternacao::Alas, "A_NOME", "Descrição da Ala", nullptr, nullptr},
    {&TDadosInternacao::Alas, "A_ALA", "Codigo", nullptr, nullptr},
    {&TDadosInternacao::Alas, "TAMANHO", "Qt. Leitos", nullptr, nullptr},
    {&TDadosInternacao::Alas, "DIARIA", "Vl. Diária", "#,##0.00", nullptr},
    {&TDadosInternacao::Leitos, "LEITO", "Codigo", nullptr, nullptr},
    {&TDadosInternacao::Leitos, "A_TIPO", "Tipo", nullptr, nullptr},
    {&TDadosInternacao::Leitos, "A_GRUPO", "Ala", nullptr, nullptr},
    {&TDadosInternacao::Leitos, "A_NOME", "Descrição", nullptr, nullptr},
    {&TDadosInternacao::Leitos, "A_ATIVO", "Ativo", nullptr, nullptr},
    {&TDadosInternacao::Leitos, "CODIGOINT", "Internamento Atual", nullptr, nullptr},
    {&TDadosInternacao::Tratamento, "NOME", "Descrição", nullptr, nullptr},
    {&TDadosInternacao::Tratamento, "A_CODAMB", nullptr, nullptr, "99.99.999-9;0;_"},
    {&TDadosInternacao::Inter3, "A_DATA", nullptr, "dd/MM/yy", "!99/99/99"},
    {&TDadosInternacao::Inter3, "A_HORA", nullptr, "hh:mm", nullptr},
    {&TDadosInternacao::Inter3, "CODIGOAMB", nullptr, nullptr, "99.99.999-9;0;_"},
    {&TDadosInternacao::Inter3, "VALOR", nullptr, "#,##0.00", nullptr},
    {&TDadosInternacao::Inter3, "A_CODMOE", "Moeda", nullptr, nullptr},
    {&TDadosInternacao::Inter3, "A_NOME", "Descrição Proced./Taxa", nullptr, nullptr},
    {&TDadosInternacao::Inter3, "A_NOME1", "Nome do Profissional", nullptr, nullptr},
};

}  // namespace

// Dereferences the global without a test: the rules object has to be constructed before the first
// caller.
TRegrasInternacao& RegrasInternacao() { return *g_regrasInternacao; }

// Passing the data module as QObject parent makes it the owner: Qt deletes the rules together with
// it.
TRegrasInternacao::TRegrasInternacao(TDados& dados) : QObject(&dados), d(dados)
{
    setObjectName(QStringLiteral("RegrasInternacao"));
    g_regrasInternacao = this;
}

TRegrasInternacao::~TRegrasInternacao()
{
    // The test matters if a second object was constructed meanwhile: destroying the older one must
    // not unregister the newer.
    if (g_regrasInternacao == this) g_regrasInternacao = nullptr;
}

// The handlers capture this, so the object has to live as long as the datasets can fire events.
// DadosInternacao() and its datasets must already exist, because they are dereferenced at once.
void TRegrasInternacao::instala()
{
    db::DataSet* parte = DadosInternacao()->Inter2;
    db::chain(parte->afterInsert, [this](db::DataSet& ds) { Inter2AfterInsert(ds); });
    db::chain(parte->afterEdit, [this](db::DataSet& ds) { Inter2AfterEdit(ds); });
    db::chain(parte->beforePost, [this](db::DataSet& ds) { Inter2BeforePost(ds); });
    db::chain(parte->afterDelete, [this](db::DataSet& ds) { Inter2AfterDelete(ds); });

    db::DataSet* leito = DadosInternacao()->Inter4;
    db::chain(leito->beforeInsert, [this](db::DataSet& ds) { Inter4BeforeInsert(ds); });
    db::chain(leito->afterInsert, [this](db::DataSet& ds) { Inter4AfterInsert(ds); });
    db::chain(leito->beforeEdit, [this](db::DataSet& ds) { Inter4BeforeEdit(ds); });
    db::chain(leito->beforeDelete, [this](db::DataSet& ds) { Inter4BeforeDelete(ds); });
    // Names of the bed and of the ward, from the ward and bed lists.
    leito->addCalculatedField(QStringLiteral("NomeLeito"), db::FieldType::String, 30);
    // Both calculated fields are filled by Inter4CalcFields, which finds them by these exact
    // names.
    leito->addCalculatedField(QStringLiteral("Ala"), db::FieldType::String, 25);
    db::chain(leito->onCalcFields, [this](db::Query& q) { Inter4CalcFields(q); });

    for (const InternacaoRotulo& r : internacaoRotulos) {
        // Captions go through UTF-8 because they carry accents, as in "Descrição"; field names,
        // formats and masks are plain ASCII, for which Latin-1 is enough.
        db::Field* f = (DadosInternacao()->*r.dataset)->addField(QString::fromLatin1(r.campo));
        if (r.rotulo) f->displayLabel = QString::fromUtf8(r.rotulo);
        if (r.formato) f->displayFormat = QString::fromLatin1(r.formato);
        if (r.mascara) f->editMask = QString::fromLatin1(r.mascara);
    }
    // A new bed is active.
    db::chain(DadosInternacao()->Leitos->onNewRecord, [](db::DataSet& ds) { regra::poe(&ds, "A_ATIVO", QStringLiteral("S")); });
}

// Gives a new part the next number of its admission and its starting values. The attendance open
// in CPS1 supplies the admission code, guide type and insurer, so CPS1 must stand on the right
// attendance before the insert.
void TRegrasInternacao::Inter2AfterInsert(db::DataSet& ds)
{
    db::Query* cab = DadosAtendimento()->CPS1;
    const int atendimento = regra::inteiro(cab, "CODIGOCPS");
    db::Query maior;
    NaPrincipal(maior);
    // MAX over no rows still returns one row, holding null, and that is what makes the first part
    // number 1. With parts 1, 2 and 4 stored the next is 5: gaps are not filled again.
    maior.setSql(QStringLiteral("SELECT MAX(PARCELA) AS MAXIMO FROM INTER2 WHERE CODIGOINT = :CODIGOINT"));
    maior.setParam(QStringLiteral("CODIGOINT"), atendimento);
    maior.open();
    // The value is taken before the query is closed, since the field belongs to the open result.
    const QVariant maximo = maior.isEmpty() ? QVariant() : maior.field(0)->value();
    maior.close();
    const int usuario = internacaoUsuario(d);
    regra::poe(&ds, "PARCELA", maximo.isNull() ? 1 : maximo.toInt() + 1);
    regra::poe(&ds, "CODIGOINT", atendimento);
    regra::poe(&ds, "TIPOGUIA", regra::tx(cab, "A_TIPO"));
    regra::poe(&ds, "A_DATA", QDate::currentDate());
    regra::poe(&ds, "A_HORA", internacaoHoraAgora());
    regra::poe(&ds, "CODIGO", usuario);
    regra::poe(&ds, "USER1", usuario);
    // Copied as a variant, not through inteiro, so an attendance without insurer is passed on as
    // an empty value and not as a number.
    regra::poe(&ds, "CONVENIO", regra::campo(cab, "CONVENIO") ? regra::campo(cab, "CONVENIO")->value() : QVariant());
    regra::poe(&ds, "A_VALOR", 0);
    regra::poe(&ds, "A_VIA", QStringLiteral("0"));
    regra::poe(&ds, "FATURA", QStringLiteral("1"));
    regra::poe(&ds, "FATURANO", 0);
    regra::poe(&ds, "A_VALOR1", 0);
    // DATA1, USER1, IP and VERSAO record the creation. Inter2AfterEdit stamps USER2 and DATA2, and
    // Inter2BeforePost writes IP1 and VERSAO1 on every save, the first included.
    regra::poe(&ds, "DATA1", QDateTime::currentDateTime());
    regra::poe(&ds, "IP", Arquivos::IPEstacao);
    regra::poe(&ds, "VERSAO", Arquivos::VersaoSistema);
}

void TRegrasInternacao::Inter2AfterEdit(db::DataSet& ds)
{
    regra::poe(&ds, "USER2", internacaoUsuario(d));
    regra::poe(&ds, "DATA2", QDateTime::currentDateTime());
}

// Runs before the row is stored, for two reasons: the receivable code that ExportaParteFinanceiro
// puts in the row goes out with this same save, and an abort there stops the save.
void TRegrasInternacao::Inter2BeforePost(db::DataSet& ds)
{
    regra::poe(&ds, "IP1", Arquivos::IPEstacao);
    regra::poe(&ds, "VERSAO1", Arquivos::VersaoSistema);
    db::Query* cv = DadosConvenios()->Convenio;
    const int convenio = regra::inteiro(&ds, "CONVENIO");
    if (!cv->active()) cv->open();
    // ExportaParteFinanceiro reads PARTICULAR from wherever the shared insurer list stands, so the
    // list has to be on the part's insurer before the call.
    if (regra::inteiro(cv, "CONVENIO") != convenio) cv->locate(QStringLiteral("CONVENIO"), {convenio});
    ExportaParteFinanceiro(ds);
}

// Leaves the shared insurer list standing on the part's insurer, which other code reading that
// list will notice. A missing, closed or empty part gives false.
bool ParteParticular(db::DataSet* parte)
{
    if (!parte || !parte->active() || parte->isEmpty()) return false;
    db::Query* cv = DadosConvenios()->Convenio;
    const int convenio = regra::inteiro(parte, "CONVENIO");
    if (!cv->active()) cv->open();
    // An insurer the list does not hold is not a private-pay one.
    if (regra::inteiro(cv, "CONVENIO") != convenio && !cv->locate(QStringLiteral("CONVENIO"), {convenio})) return false;
    return regra::tx(cv, "PARTICULAR") == QLatin1String("S");
}

// Relies on the caller having placed the insurer list on the part's insurer. The conditions come
// first, then an existing receivable is brought up to date, and only when there is none in force
// is a new one launched. A failure ends in a message and an abort, so the part is not saved
// without its receivable.
void TRegrasInternacao::ExportaParteFinanceiro(db::DataSet& parte)
{
    db::Query* cv = DadosConvenios()->Convenio;
    const double total = regra::num(&parte, "TOTAL");
    // All conditions must hold: the company exports private-pay attendances, the total is at least
    // one cent, the part has a closing date, the insurer is private-pay and ExpFinDreno is not
    // "N". An unset parameter therefore leaves the export on.
    if (regra::tx(DadosEmpresa()->Empresas, "EXPCPSPARTICULAR") != QLatin1String("S") || total < 0.01 ||
        !internacaoDataPreenchida(&parte, "A_DATAFIM") || regra::tx(cv, "PARTICULAR") != QLatin1String("S") ||
        LeParametro(QStringLiteral("ExpFinDreno")) == QLatin1String("N"))
        return;
    // The receivable falls due on the closing date of the part.
    const QDate vencimento = regra::campo(&parte, "A_DATAFIM")->asDateTime().date();
    TSGBD* s = SGBD();
    try {
        // A part launched before keeps its receivable: saving it again must
        // not charge the patient twice, but what is charged is its total.
        if (!regra::nulo(&parte, "LANCAMENTOFIN") && acertaRecebivel(regra::campo(&parte, "LANCAMENTOFIN")->value(), total, vencimento))
            return;
        // Thrown into the handler below, so a new launch without these databases refuses the save.
        // A part that already has its receivable does not get here when the financial database is
        // absent, because acertaRecebivel answers true.
        if (!s || !s->Almoxa || !s->Financeiro) throw std::runtime_error("banco do estoque ou do financeiro não configurado");
        db::Query cadastro(s->Almoxa, s->TransAlmoxa);
        cadastro.setSql(QStringLiteral("SELECT FORNECEDOR, CUSTOS FROM CADASTRO WHERE CONVENIO = :CONVENIO"));
        cadastro.setParam(QStringLiteral("CONVENIO"), regra::inteiro(&parte, "CONVENIO"));
        cadastro.open();
        // An insurer with no CADASTRO row is a gap in the registration and not a failure: the user
        // is warned and the part is saved without a receivable.
        if (cadastro.isEmpty()) {
            cadastro.close();
            ui::warning(QStringLiteral("Convênio não associado ao financeiro"));
            return;
        }
        const QVariant fornecedor = cadastro.fieldByName(QStringLiteral("FORNECEDOR"))->value();
        const QVariant custos = cadastro.fieldByName(QStringLiteral("CUSTOS"))->value();
        cadastro.close();

        // The financial department of the user who opened the attendance.
        db::Query depto;
        NaPrincipal(depto);
        depto.setSql(QStringLiteral("SELECT D.DEPTOFIN FROM USUARIOS U LEFT JOIN DEPTO D ON (D.DEPTO = U.DEPTO) "
                                    "WHERE U.CODIGO = :CODIGO"));
        depto.setParam(QStringLiteral("CODIGO"), regra::inteiro(DadosAtendimento()->CPS1, "CODIGO"));
        depto.open();
        // Null both when the user is unknown (no row) and when he has no department (the left join
        // gives a row with null); the launch goes on with a null department.
        const QVariant deptoFin = depto.isEmpty() ? QVariant() : depto.field(0)->value();
        depto.close();

        const QString atendimento = QString::number(regra::inteiro(DadosAtendimento()->CPS1, "CODIGOCPS"));
        // For attendance 1234 and TRATAMENTO 2 the text starts "Referente a CPS: 1234/2 do
        // Paciente"; the cut at 250 characters takes the end of the name, never the attendance
        // number.
        const QString historico = (QStringLiteral("Referente a CPS: ") + atendimento + QLatin1Char('/') +
                                   regra::tx(&parte, "TRATAMENTO") + QStringLiteral(" do Paciente ") +
                                   regra::tx(DadosAtendimento()->CPS1, "A_NOME"))
                                      .left(250);
        // Every value travels as a parameter: the patient's name is typed text.
        db::Query lanca(s->Financeiro, s->TransFinanceiro);
        lanca.setSql(QStringLiteral(
            "EXECUTE PROCEDURE LANCACPRFIN(:FORNECEDOR, :DEPTOFIN, :CUSTOS, 'R', :VENCIMENTO, :VALOR, 0, 0, 0, 0, 0, 0, 0, "
            ":DOCUMENTO, :HISTORICO, :USUARIO)"));
        lanca.setParam(QStringLiteral("FORNECEDOR"), fornecedor);
        lanca.setParam(QStringLiteral("DEPTOFIN"), deptoFin);
        lanca.setParam(QStringLiteral("CUSTOS"), custos);
        lanca.setParam(QStringLiteral("VENCIMENTO"), regra::campo(&parte, "A_DATAFIM")->asDateTime().date());
        // Rounded as in acertaRecebivel, so that the next save compares like with like and finds
        // the value unchanged.
        lanca.setParam(QStringLiteral("VALOR"), core::Arredonda(total));
        lanca.setParam(QStringLiteral("DOCUMENTO"), QStringLiteral("CPS") + atendimento);
        lanca.setParam(QStringLiteral("HISTORICO"), historico);
        lanca.setParam(QStringLiteral("USUARIO"), internacaoUsuario(d));
        // Opened instead of executed because the procedure hands back a row, whose first column is
        // the code of the entry.
        lanca.open();
        const QVariant lancamento = lanca.isEmpty() ? QVariant() : lanca.field(0)->value();
        lanca.close();
        // An entry launched before (the part's own mark lost) is brought to the total too.
        if (!lancamento.isNull()) acertaRecebivel(lancamento, total, vencimento);
        // Commits the financial database only. The part with its LANCAMENTOFIN is stored by the
        // post that continues after this handler.
        s->TransFinanceiro->commitRetaining();
        // From the next save on, this code sends the part through acertaRecebivel instead of
        // launching it again.
        regra::poe(&parte, "LANCAMENTOFIN", lancamento);
    } catch (const db::Abort&) {
        // A refusal raised by acertaRecebivel has already shown its message. This clause must stay
        // ahead of the general one, or the user could get the generic export error as well.
        throw;
    } catch (const std::exception&) {
        os::logSwallowed("TRegrasInternacao::ExportaParteFinanceiro");
        if (s && s->TransFinanceiro) {
            // A rollback that fails is only logged, so the user still gets the message below and
            // the save is still aborted.
            try {
                s->TransFinanceiro->rollbackRetaining();
            } catch (...) {
                os::logSwallowed("TRegrasInternacao::ExportaParteFinanceiro rollback");
            }
        }
        ui::error(QStringLiteral("Erro na exportação para o financeiro"));
        db::abort();
    }
}

namespace {

// Open and unpaid: nothing received, not settled, not cancelled.
bool internacaoRecebivelAberto(const QVariant& pago, const QString& situacao)
{
    // Half a cent is the threshold, so floating-point residue such as 0.001 does not count as a
    // payment while 0.01 does; a null amount converts to 0. The status must arrive trimmed and in
    // upper case, as both callers pass it.
    return pago.toDouble() < 0.005 && (situacao.isEmpty() || situacao == QLatin1String("A"));
}

QString internacaoRecebido(const QVariant& codigo)
{
    return QStringLiteral("A Conta a Receber nº %1 desta conta particular já foi paga no financeiro.\r"
                          "O valor da conta não pode mudar: estorne o recebimento no financeiro antes de alterá-la.")
        .arg(codigo.toString());
}

}  // namespace

// True means the receivable stands and nothing more is due; false asks the caller to launch a new
// one. A paid receivable gives neither when the total differs: the refusal leaves by exception.
bool TRegrasInternacao::acertaRecebivel(const QVariant& codigo, double total, const QDate& vencimento)
{
    TSGBD* s = SGBD();
    if (!s || !s->Financeiro) return true;   // no financial database here: nothing to bring up to date
    db::Query q(s->Financeiro, s->TransFinanceiro);
    q.setSql(QStringLiteral("SELECT VALOR, VALORPAGO, SITUACAO FROM CPR WHERE CODIGO = :CODIGO"));
    q.setParam(QStringLiteral("CODIGO"), codigo);
    q.open();
    if (q.isEmpty()) return false;
    const double valor = core::Arredonda(q.fieldByName(QStringLiteral("VALOR"))->asFloat());
    const QVariant pago = q.fieldByName(QStringLiteral("VALORPAGO"))->value();
    const QString situacao = q.fieldByName(QStringLiteral("SITUACAO"))->asString().trimmed().toUpper();
    q.close();
    // Tested before the values: a cancelled receivable of the same amount must still lead to a new
    // launch.
    if (situacao == QLatin1String("C")) return false;
    // Equal values end here even when the receivable is paid, so a paid part can be saved again as
    // long as its total stays the same. The due date is not rewritten in this case either.
    if (valor == core::Arredonda(total)) return true;
    if (!internacaoRecebivelAberto(pago, situacao)) regra::recusa(ui::MsgKind::Error, internacaoRecebido(codigo));
    db::Query acerta(s->Financeiro, s->TransFinanceiro);
    // The WHERE repeats the open and unpaid test inside the update itself, so a payment made after
    // the reading above leaves no row to change. Null amount and null status count as 0 and "A".
    acerta.setSql(QStringLiteral("UPDATE CPR SET VALOR = :VALOR, VENCIMENTO = :VENCIMENTO WHERE CODIGO = :CODIGO AND "
                                 "COALESCE(VALORPAGO, 0) = 0 AND COALESCE(SITUACAO, 'A') = 'A'"));
    acerta.setParam(QStringLiteral("VALOR"), core::Arredonda(total));
    acerta.setParam(QStringLiteral("VENCIMENTO"), vencimento);
    acerta.setParam(QStringLiteral("CODIGO"), codigo);
    // Paid meanwhile at the cashier: the new total is refused as above.
    if (acerta.execSQL() == 0) regra::recusa(ui::MsgKind::Error, internacaoRecebido(codigo));
    s->TransFinanceiro->commitRetaining();
    return true;
}

// Applies the payment test of acertaRecebivel without writing, for callers about to change lines
// of the current part. No receivable, no financial database or a receivable that is gone means
// there is nothing to lock.
void TRegrasInternacao::TravaParteRecebida()
{
    db::DataSet* parte = DadosInternacao()->Inter2;
    if (!parte || !parte->active() || parte->isEmpty() || regra::nulo(parte, "LANCAMENTOFIN")) return;
    TSGBD* s = SGBD();
    if (!s || !s->Financeiro) return;
    const QVariant codigo = regra::campo(parte, "LANCAMENTOFIN")->value();
    db::Query q(s->Financeiro, s->TransFinanceiro);
    q.setSql(QStringLiteral("SELECT VALORPAGO, SITUACAO FROM CPR WHERE CODIGO = :CODIGO"));
    q.setParam(QStringLiteral("CODIGO"), codigo);
    q.open();
    if (q.isEmpty()) return;
    const QVariant pago = q.fieldByName(QStringLiteral("VALORPAGO"))->value();
    const QString situacao = q.fieldByName(QStringLiteral("SITUACAO"))->asString().trimmed().toUpper();
    q.close();
    // Cancelled is excluded by name because internacaoRecebivelAberto answers false for "C" too,
    // which would lock a part whose receivable no longer counts.
    if (situacao != QLatin1String("C") && !internacaoRecebivelAberto(pago, situacao))
        regra::recusa(ui::MsgKind::Error, internacaoRecebido(codigo));
}

// Makes the deletion permanent at once; the retaining commit keeps the transaction context, so
// open datasets go on.
void TRegrasInternacao::Inter2AfterDelete(db::DataSet&) { SGBD()->TransFatura->commitRetaining(); }

// Goes by the closing date of the current part in Inter2, while changing and deleting a bed period
// go by DATASAIDA of the attendance.
void TRegrasInternacao::Inter4BeforeInsert(db::DataSet&)
{
    if (internacaoDataPreenchida(DadosInternacao()->Inter2, "A_DATAFIM")) {
        ui::error(QStringLiteral("Paciente se encontra de Alta impossivel Incluir"));
        db::abort();
    }
}

// Ties the new bed period to the attendance open in CPS1 and starts it now, in the name of the
// logged user.
void TRegrasInternacao::Inter4AfterInsert(db::DataSet& ds)
{
    regra::poe(&ds, "CODIGOINT", regra::inteiro(DadosAtendimento()->CPS1, "CODIGOCPS"));
    regra::poe(&ds, "DATA", QDate::currentDate());
    regra::poe(&ds, "HORA", internacaoHoraAgora());
    regra::poe(&ds, "CODIGO", internacaoUsuario(d));
}

// Once the attendance has its discharge date the bed periods are frozen; the abort keeps the
// dataset from entering edit state.
void TRegrasInternacao::Inter4BeforeEdit(db::DataSet&)
{
    if (internacaoDataPreenchida(DadosAtendimento()->CPS1, "DATASAIDA")) {
        ui::error(QStringLiteral("Paciente se encontra de Alta impossivel Alterar"));
        db::abort();
    }
}

void TRegrasInternacao::Inter4BeforeDelete(db::DataSet&)
{
    if (internacaoDataPreenchida(DadosAtendimento()->CPS1, "DATASAIDA")) {
        ui::error(QStringLiteral("Paciente se encontra de Alta impossivel Excluir"));
        db::abort();
    }
}

// Looks both names up in the lists already held by the module instead of querying per row. While a
// list is closed its name is left unset, so the lists should be open before the bed periods are
// read.
void TRegrasInternacao::Inter4CalcFields(db::Query& q)
{
    db::Field* nomeLeito = q.findField(QStringLiteral("NomeLeito"));
    db::Field* ala = q.findField(QStringLiteral("Ala"));
    if (nomeLeito && DadosInternacao()->Leitos->active())
        nomeLeito->setValue(DadosInternacao()->Leitos->lookup(QStringLiteral("LEITO"), {q.fieldByName(QStringLiteral("LEITO"))->value()},
                                             QStringLiteral("A_NOME")));
    if (ala && DadosInternacao()->Alas->active())
        ala->setValue(DadosInternacao()->Alas->lookup(QStringLiteral("A_ALA"), {q.fieldByName(QStringLiteral("A_ALA"))->value()},
                                     QStringLiteral("A_NOME")));
}
