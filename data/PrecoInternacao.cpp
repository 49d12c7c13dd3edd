// Price rule of the inpatient procedure line (Inter3.CODIGOAMB).
#include "data/CamposRegra.h"
#include "data/PrecoInternacao.h"

#include <QtCore/QDateTime>
#include <QtCore/QStringList>
#include <QtCore/QTime>
#include <QtCore/QVariantMap>
#include <initializer_list>

#include "data/Acessos.h"
#include "core/Arredonda.h"
#include "core/Datas.h"
#include "data/Arquivos.h"
#include "data/ComandoPreparado.h"
#include "data/DadosAtendimento.h"
#include "data/DadosConvenios.h"
#include "data/DadosEmpresa.h"
#include "data/DadosInternacao.h"
#include "data/DadosTabelas.h"
#include "data/PrecoProcedimento.h"
#include "data/RegrasCPS1.h"
#include "data/RegrasInternacao.h"
#include "data/Sessao.h"
#include "data/U_SGBD.h"
#include "platform/db/DataSet.h"
#include "platform/db/Error.h"
#include "platform/db/Event.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/db/Database.h"
#include "platform/os/IniFile.h"
#include "platform/ui/Messages.h"

namespace {

// The one current instance: the constructor sets it, and the destructor clears it only if it still
// points to the object being destroyed.
TPrecoInternacao* g_precoInternacao = nullptr;

QString piS(const QVariantMap& m, const char* nome) { return m.value(QLatin1String(nome)).toString(); }
double piN(const QVariantMap& m, const char* nome) { return m.value(QLatin1String(nome)).toDouble(); }
// A missing key, a null and a blank text all count as null here, but 0 does not. Callers rely on
// that difference: an empty age limit limits nothing, while a limit of 0 is compared.
bool piNulo(const QVariantMap& m, const char* nome)
{
    const QVariant v = m.value(QLatin1String(nome));
    return v.isNull() || v.toString().trimmed().isEmpty();
}

// Both ends are included. The comparison is of text, which follows the numeric order only because
// the limits are all eight digits long with leading zeros.
bool piEntre(const QString& c, const char* de, const char* ate)
{
    return c >= QLatin1String(de) && c <= QLatin1String(ate);
}

// The codes that adicionaLinhasPendentes launches for auxiliaries and instrumentador. They are
// accepted with a catalogue row whose values are all zero, since their value comes from the main
// line, and they raise no anaesthetist's mark of their own.
bool piCodigoAuxiliar(const QString& c)
{
    return c == QLatin1String("17120012") || c == QLatin1String("17120020") || c == QLatin1String("17120030") ||
           c == QLatin1String("17120039");
}

// The formulas for which FatorFormula can give a factor other than 1. They also change how the
// price list treats the accommodation and the film, and leave the anaesthetist's mark to
// marcaLinhasDoCatalogo.
bool piFormulaPropria(int formula) { return formula == 1 || formula == 8 || formula == 9; }

// The statement ends inside its WHERE clause on purpose, so a caller can append further conditions
// starting with AND.
const char* const piColunas =
    "SELECT FIRST 1 CODIGOSERV, A_TIPO, TABELA, A_CODAMB, SUBSTRING(A_NOME FROM 1 FOR 40) AS A_NOME, A_SEXO, "
    "A_MINIMO, A_MAXIMO, A_FILME, ANEST, CH, CO, INCIDENCIA, A_AUXILIO, A_PORTE, DHE, ATIVO, CHB FROM SERVICOS "
    "WHERE A_CODAMB = :COD AND TABELA = :TAB";

}  // namespace

// Valid only while an instance exists, from its constructor to its destructor.
TPrecoInternacao& PrecoInternacao() { return *g_precoInternacao; }

TPrecoInternacao::TPrecoInternacao(TDados& dados) : QObject(&dados), d(dados)
{
    setObjectName(QStringLiteral("PrecoInternacao"));
    g_precoInternacao = this;
}

TPrecoInternacao::~TPrecoInternacao()
{
    if (g_precoInternacao == this) g_precoInternacao = nullptr;
}

// Puts the rules on the shared Inter3. Pricing starts from CODIGOAMB's validator and the fee lines
// from the after-post handler. The handlers hold `this`, so this object has to exist for as long
// as Inter3 raises events.
void TPrecoInternacao::instala()
{
    db::DataSet* it = DadosInternacao()->Inter3;
    it->addField(QStringLiteral("CODIGOAMB"))->onValidate = [this](db::Field& f) { Inter3CODIGOAMBValidate(f); };
    // Fee lines raised by a line that is cancelled instead of saved are not
    // owed by the next line saved.
    db::chain(it->beforeCancel, [this](db::DataSet&) {
        // Only marks raised by the cancelled line itself are cleared; marks that belong to
        // something else are left alone.
        if (pendentesDaLinha) Arquivos::LimpaLinhasPendentes();
        pendentesDaLinha = false;
    });
    it->addField(QStringLiteral("QUANTIDADE"))->onValidate = [this](db::Field& f) { Inter3QUANTIDADEValidate(f); };
    it->addField(QStringLiteral("A_MEDICOS"))->onValidate = [this](db::Field& f) { Inter3A_MEDICOSValidate(f); };
    it->addField(QStringLiteral("PORTE"))->onValidate = [this](db::Field& f) { Inter3PORTEValidate(f); };
    it->addField(QStringLiteral("COBRAR"))->onValidate = [this](db::Field& f) { Inter3COBRARValidate(f); };
    it->addField(QStringLiteral("A_DATA"))->onValidate = [this](db::Field& f) { Inter3A_DATAValidate(f); };
    it->addField(QStringLiteral("A_HORA"))->onValidate = [this](db::Field& f) { Inter3A_HORAValidate(f); };
    it->addField(QStringLiteral("CODESP"))->onValidate = [this](db::Field& f) { Inter3CODESPValidate(f); };
    it->addField(QStringLiteral("UNIDADENEGOCIO"))->onValidate = [this](db::Field& f) { Inter3UNIDADENEGOCIOValidate(f); };
    db::chain(it->beforeInsert, [this](db::DataSet& ds) { Inter3BeforeInsert(ds); });
    db::chain(it->beforeEdit, [this](db::DataSet& ds) { Inter3BeforeEdit(ds); });
    db::chain(it->beforeDelete, [this](db::DataSet& ds) { Inter3BeforeDelete(ds); });
    db::chain(it->afterInsert, [this](db::DataSet& ds) { Inter3AfterInsert(ds); });
    db::chain(it->afterEdit, [this](db::DataSet& ds) { Inter3AfterEdit(ds); });
    db::chain(it->beforePost, [this](db::DataSet& ds) { Inter3BeforePost(ds); });
    db::chain(it->afterPost, [this](db::DataSet& ds) { Inter3AfterPost(ds); });
    db::chain(it->afterDelete, [this](db::DataSet& ds) { Inter3AfterDelete(ds); });
}

// Stops a change to a part that has A_ENVIO or A_DATADIA filled. The message is shown in both
// cases, but a permitted user goes on after it, while for the others the operation is aborted.
void TPrecoInternacao::travaEnvio(bool permitido)
{
    RegrasCPS1().BloqueaCPSConferido();
    // What was received for the part is what it holds.
    RegrasInternacao().TravaParteRecebida();
    db::DataSet* parte = DadosInternacao()->Inter2;
    // A field that is missing, null, invalid or not later than DataZero counts as not filled.
    const auto preenchida = [&](const char* nome) {
        db::Field* f = regra::campo(parte, nome);
        return f && !f->isNull() && f->asDateTime().isValid() && f->asDateTime().date() > core::DataZero();
    };
    if (!preenchida("A_ENVIO") && !preenchida("A_DATADIA")) return;
    ui::error(QStringLiteral("Conta com data de Envio\rImpossivel Modificar Item"));
    if (!permitido) db::abort();
}

void TPrecoInternacao::Inter3BeforeInsert(db::DataSet&)
{
    // Fee lines are inserted by the save of their main line, which has already been through this
    // check, so the message does not come up again for each of them.
    if (m_lancandoPendentes) return;
    travaEnvio(UsuarioMestre(PrecoProcedimento().usuario()));
}

void TPrecoInternacao::Inter3BeforeEdit(db::DataSet&)
{
    // Editing is also permitted in SuperServer mode; inserting and deleting are not.
    travaEnvio(UsuarioMestre(PrecoProcedimento().usuario()) || Sessao().SuperServer);
}

void TPrecoInternacao::Inter3BeforeDelete(db::DataSet& ds)
{
    travaEnvio(UsuarioMestre(PrecoProcedimento().usuario()));
    db::DataSet* parte = DadosInternacao()->Inter2;
    // An open edit of the part is saved before the line goes, because Inter3AfterDelete reads the
    // part again. The line's position is kept so that the cursor can return to it.
    if (parte->state() == db::State::Insert || parte->state() == db::State::Edit) parte->post();
    ReposicionarItem = 1;
    RegistroItemReposicionar = ds.recNo();
}

void TPrecoInternacao::Inter3AfterDelete(db::DataSet& ds)
{
    // The deletion is committed before the part is read again, so the total read next already
    // reflects it. With `false` the part is not saved again, and the total passed is not used.
    SGBD()->TransFatura->commitRetaining();
    releParte(regra::num(DadosInternacao()->Inter2, "TOTAL"), false);
    if (ReposicionarItem != 1 || !ds.active()) return;
    ds.disableControls();
    ds.first();
    while (!ds.eof() && ds.recNo() < RegistroItemReposicionar) {
        const int antes = ds.recNo();
        ds.next();
        if (ds.recNo() == antes) break;
    }
    ds.enableControls();
}

// Refuses a professional who is unknown or inactive and copies the name into the line. For an
// attendance whose CODIGOPLA is 1 it also checks the restriction recorded for the part's insurer.
void TPrecoInternacao::Inter3A_MEDICOSValidate(db::Field& campo)
{
    const int medico = campo.asInteger();
    ComandoPreparado& m = PrecoProcedimento().cmd(
        QStringLiteral("SELECT A_MEDICOS, A_NOME, ATIVO FROM MEDICOS WHERE A_MEDICOS = :MED"));
    if (!m.abre({{"MED", medico}}))
        regra::recusa(ui::MsgKind::Warning, QStringLiteral("Item Profissional nº ") + QString::number(medico) + QStringLiteral(" não Cadastrado!"));
    if (m.texto(QStringLiteral("ATIVO")) == QLatin1String("N"))
        regra::recusa(ui::MsgKind::Warning, QStringLiteral("Profissional encontra-se Inativo\rnão posso incluir procedimento no internamento"));
    regra::poe(DadosInternacao()->Inter3, "A_NOME1", m.valor(QStringLiteral("A_NOME")));
    // Kinds of attendance the professional may not perform for the insurer.
    const int tipo = regra::inteiro(DadosAtendimento()->CPS1, "CODIGOPLA");
    if (tipo != 1) return;
    ComandoPreparado& r = PrecoProcedimento().cmd(
        QStringLiteral("SELECT FIRST 1 A_MEDICOS, CONVENIO, TIPO FROM MEDICOREST WHERE A_MEDICOS = :MED AND CONVENIO = :CONV"));
    if (r.abre({{"MED", medico}, {"CONV", regra::inteiro(DadosInternacao()->Inter2, "CONVENIO")}}) &&
        r.texto(QStringLiteral("TIPO")).trimmed() == QString::number(tipo)) {
        // The name was written above, before this check, so it is taken out again when the
        // professional is refused.
        regra::poe(DadosInternacao()->Inter3, "A_NOME1", QVariant());
        regra::recusa(ui::MsgKind::Warning, QStringLiteral("Profissional  nº ") + QString::number(medico) +
                                                QStringLiteral(" não pode realizar esse tipo de atendimento nesse Convênio"));
    }
}

// Turns the label into a factor on the VALOR already in the line: 200.00 with "70%" becomes
// 140.00, and with "Apto" 400.00. A label not listed keeps the factor at 1 and leaves the value
// untouched. Existing lines are not recalculated.
void TPrecoInternacao::Inter3PORTEValidate(db::Field& campo)
{
    db::DataSet* it = DadosInternacao()->Inter3;
    if (it->state() != db::State::Insert) return;
    const QString rotulo = campo.asString();
    double fator = 1;
    if (rotulo == QLatin1String("50%")) fator = 0.5;
    else if (rotulo == QLatin1String("70%")) fator = 0.7;
    else if (rotulo == QLatin1String("30%")) fator = 0.3;
    else if (rotulo == QLatin1String("15%")) fator = 0.15;
    else if (rotulo == QLatin1String("+50%")) fator = 1.5;
    else if (rotulo == QLatin1String("Apto")) fator = 2;
    if (fator != 1) regra::poe(it, "VALOR", core::Arredonda(it->fieldByName(QStringLiteral("VALOR"))->asFloat() * fator));
}

void TPrecoInternacao::Inter3COBRARValidate(db::Field& campo)
{
    const QString v = campo.asString();
    if (v != QLatin1String("S") && v != QLatin1String("N")) {
        ui::error(QStringLiteral("Valores Possiveis: Apenas S-SIM ou N-Não"));
        db::abort();
    }
}

// Keeps the line's date within the stay, only for attendances whose CODIGOPLA is 3. A day before
// A_DATAFAT is refused for everyone; the limit at the discharge is lifted in SuperServer mode or
// while there is no discharge date.
void TPrecoInternacao::confereDataLinha(const QDate& dia, bool noDiaDaSaida)
{
    db::Query* cab = DadosAtendimento()->CPS1;
    if (regra::inteiro(cab, "CODIGOPLA") != 3 || !dia.isValid()) return;
    if (dia < regra::campo(cab, "A_DATAFAT")->asDateTime().date())
        regra::recusa(ui::MsgKind::Warning, QStringLiteral("Data < que a data do Atendimento!"));
    db::Field* saida = regra::campo(cab, "DATASAIDA");
    if (!saida || saida->isNull() || Sessao().SuperServer) return;
    const QDate diaSaida = saida->asDateTime().date();
    // With a discharge on the 10th, the A_DATA check (`noDiaDaSaida` true) already refuses the
    // 10th, while the A_HORA check refuses only from the 11th on.
    if (noDiaDaSaida ? dia >= diaSaida : dia > diaSaida)
        regra::recusa(ui::MsgKind::Warning, QStringLiteral("Não é Permitido o Lançamento no periodo\rcompreendido após a saida do Paciente"));
}

void TPrecoInternacao::Inter3A_DATAValidate(db::Field& campo)
{
    confereDataLinha(campo.asDateTime().date(), true);
}

void TPrecoInternacao::Inter3A_HORAValidate(db::Field&)
{
    db::Field* data = regra::campo(DadosInternacao()->Inter3, "A_DATA");
    if (data && !data->isNull()) confereDataLinha(data->asDateTime().date(), false);
}

void TPrecoInternacao::Inter3CODESPValidate(db::Field& campo)
{
    const QString codesp = campo.asString().trimmed();
    if (codesp.isEmpty()) return;
    ComandoPreparado& e = PrecoProcedimento().cmd(QStringLiteral("SELECT CODESP FROM ESPECIALIDADE WHERE CODESP = :CODESP"));
    // Codes are at most four characters: a longer text is no code at all.
    if (codesp.size() > 4 || !e.abre({{"CODESP", codesp}})) {
        ui::error(QStringLiteral("Especialidade não Cadastrada"));
        db::abort();
    }
}

void TPrecoInternacao::Inter3UNIDADENEGOCIOValidate(db::Field& campo)
{
    if (campo.isNull() || campo.asString().trimmed().isEmpty()) return;
    ComandoPreparado& u = PrecoProcedimento().cmd(QStringLiteral("SELECT NOME FROM UNIDADENEGOCIO WHERE CODIGO = :CODIGO"));
    if (!u.abre({{"CODIGO", campo.asInteger()}})) regra::recusa(ui::MsgKind::Warning, QStringLiteral("Unidade de Negócio não Cadastrado!"));
}

void TPrecoInternacao::Inter3AfterInsert(db::DataSet& ds)
{
    db::DataSet* parte = DadosInternacao()->Inter2;
    // The part is saved first, since the new line copies its treatment, date and hour from it.
    if (parte->state() == db::State::Insert || parte->state() == db::State::Edit) parte->post();
    // A previous quantity of 0 tells Inter3QUANTIDADEValidate that the line is new, so it
    // multiplies the unit price in ry_Valor instead of scaling a stored value.
    w_QuantAnt1 = 0;
    w_ValorAnt1 = w_FilmeAnt1 = 0;
    EditandoItem = 0;
    RegistroItemEditado = 0;
    const int usuario = PrecoProcedimento().usuario();
    regra::poe(&ds, "CODIGOINT", DadosAtendimento()->CPS1->fieldByName(QStringLiteral("CODIGOCPS"))->value());
    regra::poe(&ds, "TRATAMENTO", parte->fieldByName(QStringLiteral("TRATAMENTO"))->value());
    regra::poe(&ds, "A_DATA", parte->fieldByName(QStringLiteral("A_DATA"))->value());
    regra::poe(&ds, "A_HORA", parte->fieldByName(QStringLiteral("A_HORA"))->value());
    regra::poe(&ds, "CODIGO", usuario);
    regra::poe(&ds, "USER1", usuario);
    regra::poe(&ds, "DATA1", QDateTime::currentDateTime());
    regra::poe(&ds, "IP", Arquivos::IPEstacao);
    regra::poe(&ds, "VERSAO", Arquivos::VersaoSistema);
    regra::poe(&ds, "A_FILME", 0);
    regra::poe(&ds, "CUSTO", 0);
    regra::poe(&ds, "QUANTIDADE", 1);
    // This comes after QUANTIDADE, whose validator writes VALOR from the last price remembered.
    // The zero removes that amount, and a line that never gets a price is then not kept by
    // Inter3BeforePost.
    regra::poe(&ds, "VALOR", 0);
    regra::poe(&ds, "A_CODMOE", 0);
    regra::poe(&ds, "DHE", QStringLiteral("N"));
    regra::poe(&ds, "COBRAR", QStringLiteral("S"));
    regra::poe(&ds, "GLOSA", 0);
    regra::poe(&ds, "PORTE", QStringLiteral(" "));
    // Without a user file, or with a blank entry in it, the business unit is left unset.
    const QString unidade = Arquivos::IniUsuario
                                ? Arquivos::IniUsuario->readString(QStringLiteral("main"), QStringLiteral("unidadenegocio")).trimmed()
                                : QString();
    if (!unidade.isEmpty()) regra::poe(&ds, "UNIDADENEGOCIO", unidade);
}

void TPrecoInternacao::Inter3AfterEdit(db::DataSet& ds)
{
    db::DataSet* parte = DadosInternacao()->Inter2;
    if (parte->state() == db::State::Insert || parte->state() == db::State::Edit) parte->post();
    // Keeps what the line held before the change: the value for the whole quantity, but the film
    // for one unit. Inter3QUANTIDADEValidate depends on that difference.
    w_QuantAnt1 = regra::inteiro(&ds, "QUANTIDADE");
    w_ValorAnt1 = ds.fieldByName(QStringLiteral("VALOR"))->asFloat();
    // A quantity below 1 gives a film of 0 instead of a division by zero.
    w_FilmeAnt1 = w_QuantAnt1 < 1 ? 0.0 : ds.fieldByName(QStringLiteral("A_FILME"))->asFloat() / w_QuantAnt1;
    RegistroItemEditado = ds.recNo();
    EditandoItem = 1;
    regra::poe(&ds, "USER2", PrecoProcedimento().usuario());
    regra::poe(&ds, "DATA2", QDateTime::currentDateTime());
    regra::poe(&ds, "IP1", Arquivos::IPEstacao);
    regra::poe(&ds, "VERSAO1", Arquivos::VersaoSistema);
}

void TPrecoInternacao::Inter3QUANTIDADEValidate(db::Field& campo)
{
    db::DataSet* it = DadosInternacao()->Inter3;
    const double q = campo.asFloat();
    if (w_QuantAnt1 > 0) {
        regra::poe(it, "VALOR", core::Arredonda(q * w_ValorAnt1 / w_QuantAnt1));
        regra::poe(it, "A_FILME", core::Arredonda(q * w_FilmeAnt1));
    } else {
        regra::poe(it, "VALOR", core::Arredonda(q * ry_Valor));
        regra::poe(it, "A_FILME", core::Arredonda(q * ry_Filme));
    }
}

void TPrecoInternacao::Inter3BeforePost(db::DataSet& ds)
{
    // A line worth nothing is not kept.
    if (ds.fieldByName(QStringLiteral("VALOR"))->asFloat() == 0) db::abort();
    // Inter3AfterPost needs to know whether the line was new, and after the post the dataset's
    // state no longer tells it.
    rw_State = ds.state() == db::State::Insert ? 1 : 0;
    if (rw_State == 1) {
        // The fee lines take over the DHE of the line that raised them, so it is kept here for
        // adicionaLinhasPendentes.
        DHEItemPrincipal = regra::tx(&ds, "DHE");
        marcaLinhasDoCatalogo(ds);
    }
    // A private-pay part not sent yet is collected at the desk: the insurer owes nothing.
    db::Field* envio = regra::campo(DadosInternacao()->Inter2, "A_ENVIO");
    if (regra::tx(DadosEmpresa()->Empresas, "EXPCPSPARTICULAR") == QLatin1String("S") && (!envio || envio->isNull()) &&
        regra::tx(DadosEmpresa()->Empresas, "EXPCPSGLOSA") != QLatin1String("N") && ParteParticular(DadosInternacao()->Inter2))
        regra::poe(&ds, "GLOSA", ds.fieldByName(QStringLiteral("VALOR"))->value());
}

// Raises the fee-line marks from the VALOR actually being saved, after changes of quantity or
// label. It also serves lines priced from the insurer's list, for which the pricing branch raises
// no marks.
void TPrecoInternacao::marcaLinhasDoCatalogo(db::DataSet& ds)
{
    // Only the catalogue row of this very line counts: the row another line
    // left behind would charge this one with its fee lines.
    db::Query* sv = DadosTabelas()->Servicos;
    if (!sv || !sv->active() || sv->isEmpty() || regra::nulo(&ds, "CODIGOSERV") ||
        regra::inteiro(sv, "CODIGOSERV") != regra::inteiro(&ds, "CODIGOSERV"))
        return;
    using namespace Arquivos;
    // The marked values are shares of this amount: with VALOR 1000.00, an A_AUXILIO of 1 gives
    // 300.00 for the first auxiliary, and an A_PORTE of 4 gives 100.00 for the instrumentador.
    const double valor = regra::num(&ds, "VALOR");
    const QString codigo = regra::tx(&ds, "CODIGOAMB").trimmed();
    bool marcou = false;
    const int aux = regra::nulo(sv, "A_AUXILIO") ? 0 : regra::inteiro(sv, "A_AUXILIO");
    if (aux == 1) LancaAuxiliar1 = 1, ValorAuxiliar1 = 0.3 * valor, marcou = true;
    if (aux == 2) LancaAuxiliar2 = 1, ValorAuxiliar2 = 0.2 * valor, marcou = true;
    if (aux == 3) LancaAuxiliar3 = 1, ValorAuxiliar3 = 0.2 * valor, marcou = true;
    if (regra::num(sv, "A_PORTE") > 3) LancaInstrumentador = 1, ValorInstrumentador = 0.1 * valor, marcou = true;
    const QString anest = regra::tx(sv, "ANEST").trimmed();
    // ANEST is text: the first test drops blanks and "0", and the conversion drops whatever is not
    // a whole number above 0. "3" sets the mark to 3, which later selects the code 17120043.
    if (anest > QLatin1String("0")) {
        bool ok = false;
        const int porte = anest.toInt(&ok);
        if (ok && porte > 0) PorteAnestesista = static_cast<short>(porte), marcou = true;
    }
    if (!marcou) return;
    CodigoProcedimentoOrigem = codigo;
    // Owed by this line only once it is saved.
    pendentesDaLinha = true;
}

// Commits the line, adds the fee lines it raised, reads the part again and puts the cursor back.
// Posting a fee line enters this same handler again, so the steps below tell the main line from
// its fee lines.
void TPrecoInternacao::Inter3AfterPost(db::DataSet& ds)
{
    // The lines the saved line raised are owed now; lines some other line
    // left behind belong to no account and go.
    const bool daLinha = pendentesDaLinha;
    // The flag is cleared before the fee lines are added. If it were still set, the validator of
    // the first fee line would clear the marks as left over from an earlier price, and the second
    // and third auxiliaries would be lost.
    pendentesDaLinha = false;
    if (!daLinha && !m_lancandoPendentes && !PrecoProcedimento().m_pendentesDoItem) Arquivos::LimpaLinhasPendentes();
    // Date, hour and professional are copied now, because the cursor leaves the saved line before
    // the fee lines take them over.
    const QVariant data = ds.fieldByName(QStringLiteral("A_DATA"))->value();
    const QVariant hora = ds.fieldByName(QStringLiteral("A_HORA"))->value();
    const QVariant medico = ds.fieldByName(QStringLiteral("A_MEDICOS"))->value();
    SGBD()->TransFatura->commitRetaining();
    // A fee line stops here once committed: the handler of the main line reads the part again,
    // once for all of them.
    if (m_lancandoPendentes) return;
    // A recalculation walks the lines and reads the part once at its end.
    if (d.Recalculo) return;
    // Taken before the fee lines are added, since each of them sets rw_State through its own
    // Inter3BeforePost. The total is also read now, to be compared with the one after the refresh.
    const int novo = rw_State;
    const double totalAntes = regra::num(DadosInternacao()->Inter2, "TOTAL");
    ds.disableControls();
    try {
        ds.last();
        if (daLinha) adicionaLinhasPendentes(data, hora, medico);
    } catch (...) {
        // The controls come back on also when a fee line fails; otherwise the grid would stay
        // frozen.
        ds.enableControls();
        throw;
    }
    ds.enableControls();
    releParte(totalAntes, true);
    if (!ds.active()) return;
    // The refresh of the part reloaded the lines and lost the position: a new line sends the
    // cursor to the end, an edited one to its old record number.
    if (novo == 1) {
        ds.last();
    } else if (EditandoItem == 1) {
        ds.first();
        while (!ds.eof() && ds.recNo() != RegistroItemEditado) {
            const int antes = ds.recNo();
            ds.next();
            if (ds.recNo() == antes) break;
        }
    }
}

// Refreshes the part so that its total includes the latest lines. With `salvaFechada`, a
// private-pay part that has an end date and whose total has changed is also saved again.
void TPrecoInternacao::releParte(double totalAntes, bool salvaFechada)
{
    db::DataSet* parte = DadosInternacao()->Inter2;
    if (!parte->active() || parte->isEmpty()) return;
    // Reading the part again reloads its lines too.
    parte->refresh();
    const double total = regra::num(parte, "TOTAL");
    db::Field* fim = regra::campo(parte, "A_DATAFIM");
    if (salvaFechada && total != totalAntes && regra::tx(DadosEmpresa()->Empresas, "EXPCPSPARTICULAR") == QLatin1String("S") && total >= 0.01 &&
        fim && !fim->isNull() && ParteParticular(parte)) {
        // No field is set between edit and post: the point is to run the part's own save rules on
        // the new total.
        parte->edit();
        parte->post();
    }
}

// Launches the marked fee lines on the insurer's table: auxiliaries and instrumentador with the
// values already worked out, then the anaesthetist's line, priced by its own code. A code missing
// from the table, or one with null values, gives a warning and is left out while the others go on.
void TPrecoInternacao::adicionaLinhasPendentes(const QVariant& data, const QVariant& hora, const QVariant& medico)
{
    using namespace Arquivos;
    db::DataSet* it = DadosInternacao()->Inter3;
    db::Query* cv = DadosConvenios()->Convenio;
    // The same choice of table as in Inter3CODIGOAMBValidate: TABCBHPM when it is set, otherwise
    // TABHON.
    const int tabela = regra::inteiro(cv, "TABCBHPM") != 0 ? regra::inteiro(cv, "TABCBHPM") : regra::inteiro(cv, "TABHON");
    ComandoPreparado& serv = PrecoProcedimento().cmd(QStringLiteral(
        "SELECT FIRST 1 CODIGOSERV, TABELA, A_CODAMB, INCIDENCIA, A_FILME, CO, CH, A_AUXILIO, A_PORTE, ATIVO FROM SERVICOS "
        "WHERE TABELA = :TABELA AND A_CODAMB = :COD"));
    struct Linha {
        short* marca;
        double* valor;
        const char* codigo;
        // When set, an inactive catalogue row leaves the line out without a message; the
        // auxiliaries are launched whatever their ATIVO says.
        bool exigeAtivo;
        const char* falta;
        const char* quem;
    };
    Linha linhas[] = {
        {&LancaAuxiliar1, &ValorAuxiliar1, "17120012", false, "17.12.001-2 - Primeiro Auxiliar", "no primeiro auxiliar"},
        {&LancaAuxiliar2, &ValorAuxiliar2, "17120020", false, "17.12.002-0 - Segundo Auxiliar", "no segundo auxiliar"},
        {&LancaAuxiliar3, &ValorAuxiliar3, "17120030", false, "17.12.003-0 - Terceiro Auxiliar", "no terceiro auxiliar"},
        {&LancaInstrumentador, &ValorInstrumentador, "17120039", true, "17.12.003-9 - Instrumentador", "do instrumentador"},
    };
    const auto erroCadastro = [](const QString& quem) {
        ui::warning(QStringLiteral("Existe algum erro de cadastramento ") + quem +
                    QStringLiteral("\rNa tabela de honorário do convênio do paciente.\rVerifique no cadastro ") + quem +
                    QStringLiteral(" em cadastro de procedimentos, os campos:\rCO,CH,Hon, Filme, N Aux para saber se estão com "
                                   "valores nulos\rCaso afirmativo coloque os valores corretos, geralmente é zero"));
    };
    // Looks at the row `serv` opened last, so it may be called only after a successful abre. Null
    // is what counts as an error; zeros are accepted.
    const auto cadastroVazio = [&] {
        for (const char* c : {"INCIDENCIA", "A_FILME", "A_PORTE", "CO", "CH", "A_AUXILIO"})
            if (serv.valor(QLatin1String(c)).isNull()) return true;
        return false;
    };
    // The order matters. A_DATA comes before CODIGOAMB because pricing looks up values by the
    // line's date. A_MEDICOS, QUANTIDADE and VALOR come after it because the code's validator
    // writes all three, and the values of the main line have to win.
    const auto adiciona = [&](const QString& codigo, const QVariant& valor) {
        it->append();
        regra::poe(it, "A_DATA", data);
        regra::poe(it, "A_HORA", hora);
        regra::poe(it, "CODIGOSERV", serv.valor(QStringLiteral("CODIGOSERV")));
        regra::poe(it, "CODIGOAMB", codigo);
        regra::poe(it, "CODIGOAMB1", CodigoProcedimentoOrigem);
        regra::poe(it, "A_MEDICOS", medico);
        regra::poe(it, "QUANTIDADE", 1);
        regra::poe(it, "A_CODMOE", 1);
        regra::poe(it, "A_QUANTIDADE", ValorAuxiliar1);
        // An invalid `valor`, as passed for the anaesthetist, keeps the price that the code's
        // validator has just worked out.
        if (valor.isValid()) regra::poe(it, "VALOR", valor);
        regra::poe(it, "DHE", DHEItemPrincipal);
    };
    // Pricing a fee line resets the anaesthetist's mark: it is taken first.
    const int porte = PorteAnestesista;
    PorteAnestesista = 0;
    // While this is set, the insert check is skipped, and the after-post handler stops after its
    // commit and neither clears the marks nor adds further lines.
    m_lancandoPendentes = true;
    try {
        for (Linha& l : linhas) {
            if (*l.marca != 1) continue;
            const QString codigo = QLatin1String(l.codigo);
            // Value and mark are taken before the line is added, because pricing the fee line goes
            // through the same shared marks.
            const double valor = *l.valor;
            *l.marca = 0;
            if (!serv.abre({{"TABELA", tabela}, {"COD", codigo}})) {
                ui::warning(QStringLiteral("Não Encontrado Codigo de Auxiliar para Convênio\r") + QString::fromUtf8(l.falta) +
                            QStringLiteral(", Favor Cadastrar"));
                continue;
            }
            if (l.exigeAtivo && serv.texto(QStringLiteral("ATIVO")) == QLatin1String("N")) continue;
            if (cadastroVazio()) {
                erroCadastro(QString::fromUtf8(l.quem));
                continue;
            }
            adiciona(codigo, core::Arredonda(valor));
            it->post();
        }
        if (porte > 0) {
            // The anaesthetist's size is the last digit of the code: size 3 gives 17120043.
            const QString codigo = QStringLiteral("1712004") + QString::number(porte);
            if (!serv.abre({{"TABELA", tabela}, {"COD", codigo}})) {
                ui::warning(QStringLiteral("Não foi encontrado o Codigo da Taxa de Porte\rFavor Cadastrar Codigo 17.12.004-") +
                            QString::number(porte) + QStringLiteral(" para o Convênio"));
            } else if (serv.texto(QStringLiteral("ATIVO")) != QLatin1String("N")) {
                if (cadastroVazio()) {
                    erroCadastro(QStringLiteral("do instrumentador"));
                } else {
                    adiciona(codigo, QVariant());
                    it->post();
                }
            }
        }
    } catch (...) {
        // Marks and flags are reset before the error goes on. Otherwise the next line entered
        // would be taken for a fee line and would skip the insert check.
        LimpaLinhasPendentes();
        pendentesDaLinha = false;
        m_lancandoPendentes = false;
        throw;
    }
    // The fee lines' own pricing may raise marks of its own: none outlives this save.
    LimpaLinhasPendentes();
    pendentesDaLinha = false;
    m_lancandoPendentes = false;
}

// Gives the factor of formulas 1, 8 and 9 by code range and date, and 1 for any other formula. The
// ranges of a formula do not overlap, so at most one assignment applies to a code.
double TPrecoInternacao::FatorFormula(int formula, const QString& produto, const QString& c, const QDate& dia)
{
    double f = 1;
    const bool consulta = c == QLatin1String("00010014") || c == QLatin1String("00010022");
    if (formula == 1) {
        static const QStringList excluidos = QStringLiteral(
            "101 102 103 301 302 303 312 313 314 315 318 322 325 342 345 830 831 832 833 834 836 837 838 839 840 841 "
            "842 132 133 152 153 182 183 192 193 612 613 622 625 642 645").split(QLatin1Char(' '));
        // The date limit is exclusive: the factor starts on 1 August 2003. For the products listed
        // it does not apply at all.
        if (excluidos.contains(produto.trimmed()) || !(dia > QDate(2003, 7, 31))) return 1;
        if (consulta) f = 1.235;
        if (piEntre(c, "00020000", "00049999")) f = 1.1111;
        if (piEntre(c, "15010000", "17019999")) f = 1.1111;
        if (piEntre(c, "39010000", "56149999")) f = 1.1111;
        if (piEntre(c, "19000000", "36019999")) f = 1.07407;
        return f;
    }
    if (formula == 8 || formula == 9) {
        // Unlike formula 1, these two give no increase when the attendance has no product.
        if (produto.trimmed().isEmpty()) return 1;
        // Formula 8 starts on 1 July 2003, formula 9 one month later.
        if (!(dia > (formula == 8 ? QDate(2003, 6, 30) : QDate(2003, 7, 31)))) return 1;
        if (consulta) f = 1.1905;
        // The two formulas differ only in the last two ranges. Code 35000100 gets 1.0714 under
        // formula 8, but stays at 1 under formula 9, which takes 35000000 alone.
        const bool faixa = piEntre(c, "00020000", "00049999") || piEntre(c, "15010000", "17019999") ||
                           piEntre(c, "39010000", "56149999") || piEntre(c, "19000000", "24999999") ||
                           piEntre(c, "26000000", "27999999") ||
                           (formula == 8 ? piEntre(c, "29000000", "32999999") : piEntre(c, "29000000", "32000000")) ||
                           (formula == 8 ? piEntre(c, "35000000", "35999999") : c == QLatin1String("35000000"));
        if (faixa) f = 1.0714;
        return f;
    }
    return 1;
}

// Prices the line when its code is set. It finds the catalogue row, checks the patient's sex and
// age, and then takes the first source that applies: the insurer's price list, the tax table or
// the fee table. VALOR is worked out for one unit and left in ry_Valor for later changes of
// quantity. An empty code changes nothing.
void TPrecoInternacao::Inter3CODIGOAMBValidate(db::Field& campo)
{
    const QString codigo = campo.asString().trimmed();
    if (codigo.isEmpty()) return;
    TPrecoProcedimento& pp = PrecoProcedimento();
    db::DataSet* it = DadosInternacao()->Inter3;
    db::DataSet* parte = DadosInternacao()->Inter2;
    db::Query* cab = DadosAtendimento()->CPS1;
    db::Query* cv = DadosConvenios()->Convenio;

    // Lines raised by this same line's earlier price are not owed any more.
    if (pendentesDaLinha) {
        Arquivos::LimpaLinhasPendentes();
        pendentesDaLinha = false;
    }

    // The part's insurer.
    const int convenio = regra::inteiro(parte, "CONVENIO");
    // Reopening reads the insurer afresh. The locate is needed when the dataset does not come up
    // on the part's insurer.
    cv->close();
    cv->open();
    if (regra::inteiro(cv, "CONVENIO") != convenio) cv->locate(QStringLiteral("CONVENIO"), {convenio});

    const bool temCbhpm = regra::inteiro(cv, "TABCBHPM") != 0;
    const int tabHon = temCbhpm ? regra::inteiro(cv, "TABCBHPM") : regra::inteiro(cv, "TABHON");
    const int formula = regra::inteiro(cv, "FORMULA");
    // This date selects the currency value and the formula's factor, so A_DATA has to be in the
    // line before the code is.
    const QDate dia = regra::campo(it, "A_DATA") ? regra::campo(it, "A_DATA")->asDateTime().date() : QDate();
    const QString sql = QString::fromLatin1(piColunas);

    // Fee table, by the professional's own table when he has one.
    QString tipo = QStringLiteral("H");
    QVariantMap servico;
    bool achou = false;
    {
        int tabela = tabHon;
        QString excluiP = QStringLiteral("N");
        const int medico = regra::inteiro(it, "A_MEDICOS");
        if (!regra::tx(it, "A_MEDICOS").trimmed().isEmpty()) {
            ComandoPreparado& dp = pp.cmd(QStringLiteral(
                "SELECT FIRST 1 TABELA, INTER FROM DEFPROF4 WHERE A_MEDICOS = :MED AND CONVENIO = :CONV AND "
                "TABELA IS NOT NULL"));
            if (dp.abre({{"MED", medico}, {"CONV", convenio}})) {
                // The professional's own table counts only for attendances whose CODIGOPLA is 3
                // and with INTER 'S'; otherwise the insurer's table stays.
                if (regra::inteiro(cab, "CODIGOPLA") == 3 && dp.texto("INTER") == QLatin1String("S"))
                    tabela = dp.valor("TABELA").toInt();
                else
                    tabela = cv->fieldByName(QStringLiteral("TABCBHPM"))->isNull() ? regra::inteiro(cv, "TABHON")
                                                                                   : regra::inteiro(cv, "TABCBHPM");
            }
            const bool pacote = UsuarioMestre(pp.usuario()) ||
                                VerificaAcessoPrograma(QStringLiteral("Lançar Pacote na Conta"), 0, 0, 0,
                                                             QStringLiteral("P"));
            // Without the right to launch packages, rows with ATIVO 'P' are passed over in this
            // search, and the fall-back below accepts only 'S'.
            if (!pacote) excluiP = QStringLiteral("P");
        }
        // COALESCE lets a row with a null ATIVO through; a plain comparison with null would drop
        // it.
        ComandoPreparado& h = pp.cmd(sql + QStringLiteral(" AND COALESCE(ATIVO, '') <> 'N' AND COALESCE(ATIVO, '') <> :EXCL"));
        if (h.abre({{"COD", codigo}, {"TAB", tabela}, {"EXCL", excluiP}})) {
            servico = h.linha();
            const auto naoZero = [&](const char* c) { return piNulo(servico, c) || piN(servico, c) != 0; };
            // A row whose CHB is null and whose CH, CO and film are all exactly 0 holds no price,
            // so the search goes on in the tax table. A null among these three is enough to accept
            // the row.
            achou = !piNulo(servico, "CHB") || naoZero("CH") || naoZero("CO") || naoZero("A_FILME") ||
                    piCodigoAuxiliar(codigo);
        }
    }
    if (!achou) {
        ComandoPreparado& t = pp.cmd(sql);
        // The tax table is tried first, then the insurer's fee table. `tipo` records where the row
        // came from and later selects the pricing branch.
        if (t.abre({{"COD", codigo}, {"TAB", regra::inteiro(cv, "TABTAXA")}})) {
            tipo = QStringLiteral("T");
        } else if (t.abre({{"COD", codigo}, {"TAB", tabHon}})) {
            tipo = QStringLiteral("H");
        } else {
            regra::recusa(ui::MsgKind::Warning, QStringLiteral("Procedimento/Taxa não Cadastrado!"));
        }
        servico = t.linha();
        // Stricter than the first search: here a null ATIVO is refused as well.
        if (piS(servico, "ATIVO") != QLatin1String("S"))
            regra::recusa(ui::MsgKind::Warning, QStringLiteral("Procedimento/Taxa: \r") + piS(servico, "A_NOME") + QStringLiteral("\r") +
                     QStringLiteral("não esta Ativado para cobrança!") + QStringLiteral("\r") +
                     QStringLiteral("Duvidas entre em contato com o faturamento."));
    }

    // The patient's sex and age.
    ComandoPreparado& pac = pp.cmd(QStringLiteral("SELECT NASC, SEXO FROM PACIENTE WHERE CODIGOPAC = :PAC"));
    pac.abre({{"PAC", regra::inteiro(cab, "CODIGOPAC")}});
    const QString sexo = pac.texto("SEXO");
    // Anything other than the sex required refuses the line, a patient with no sex recorded
    // included.
    if (piS(servico, "A_SEXO") == QLatin1String("F") && sexo != QLatin1String("F"))
        regra::recusa(ui::MsgKind::Warning, QStringLiteral("Imcopatibilidade Procedimento x Sexo do Paciente\rProcedimento indicado apenas p/ o Sexo "
                                "Feminino"));
    if (piS(servico, "A_SEXO") == QLatin1String("M") && sexo != QLatin1String("M"))
        regra::recusa(ui::MsgKind::Warning, QStringLiteral("Imcopatibilidade Procedimento x Sexo do Paciente\rProcedimento indicado apenas p/ o Sexo "
                                "Masculino"));
    // A limit left empty in the catalogue limits nothing; a patient without a
    // birth date has no age to compare.
    const QDate nasc = pac.valor("NASC").toDate();
    if (nasc.isValid() && !(piNulo(servico, "A_MINIMO") && piNulo(servico, "A_MAXIMO"))) {
        // The age is taken on the day of the attendance, not today. The limits are included: with
        // 12 and 50, patients aged 12 and 50 are accepted. If only one limit is filled, only that
        // one is compared.
        const int idade = core::CalculaIdadeAnos(nasc, regra::campo(cab, "A_DATAFAT")->asDateTime().date());
        const bool abaixo = !piNulo(servico, "A_MINIMO") && idade < piN(servico, "A_MINIMO");
        const bool acima = !piNulo(servico, "A_MAXIMO") && idade > piN(servico, "A_MAXIMO");
        if (abaixo || acima)
            regra::recusa(ui::MsgKind::Warning, QStringLiteral("Imcopatibilidade Procedimento x Idade do Paciente\rProcedimento indicado apenas p/ idade >= ") +
                     piS(servico, "A_MINIMO") + QStringLiteral(" e <= ") + piS(servico, "A_MAXIMO") + QStringLiteral("\r") +
                     QStringLiteral("A Idade do Paciente na data do Atendimento é de ") + QString::number(idade));
    }

    // Name, catalogue key and film.
    regra::poe(it, "A_NOME", piS(servico, "A_NOME"));
    regra::poe(it, "CODIGOSERV", servico.value(QStringLiteral("CODIGOSERV")));
    const double filme =
        piNulo(servico, "A_FILME") ? 0.0 : piN(servico, "A_FILME") * pp.ValorFilmeProcedimento(codigo);
    regra::poe(it, "A_FILME", filme);
    // Both are set before QUANTIDADE is written further down, because its validator rewrites
    // A_FILME from them; with an older value there, the film just stored would be replaced.
    w_FilmeAnt1 = ry_Filme = filme;

    const QString codServ = piS(servico, "A_CODAMB");
    // The currency follows the code's range: 28, 31 and 36 use MOETABEXAME, 32 to 34 use MOETABRX,
    // and the rest MOETABHON. So 32050000 is priced in MOETABRX.
    int moeda = regra::inteiro(cv, "MOETABHON");
    if (piEntre(codServ, "28000000", "28999999") || piEntre(codServ, "31000000", "31999999") ||
        piEntre(codServ, "36000000", "36999999"))
        moeda = regra::inteiro(cv, "MOETABEXAME");
    else if (piEntre(codServ, "32000000", "34999999"))
        moeda = regra::inteiro(cv, "MOETABRX");

    const double fator = FatorFormula(formula, regra::tx(cab, "PRODUTO"), codigo, dia);
    // Kept as a lambda so that the urgency factor is worked out only for rows whose DHE is not
    // 'N'.
    const auto urgencia = [&] {
        return pp.FatorUrgenciaInternacao(temCbhpm ? 3 : regra::inteiro(cv, "TABHON"));
    };
    const QString via = regra::tx(parte, "A_VIA").trimmed();
    const QString tipoGuia = regra::tx(parte, "TIPOGUIA").trimmed();

    ComandoPreparado& preco = pp.cmd(QStringLiteral(
        "SELECT FIRST 1 A_QUANTIDA FROM PRECOS WHERE CONVENIO = :CONV AND A_CODIGOAMB = :COD ORDER BY INDICE DESC"));
    // A price agreed with the insurer wins over both tables. If a code has several, the one with
    // the highest INDICE is taken.
    if (preco.abre({{"CONV", convenio}, {"COD", codigo}})) {
        // The insurer's own price list.
        double z = 1;
        if (piS(servico, "DHE") != QLatin1String("N") && regra::tx(cv, "ADCAMB") != QLatin1String("N")) z = urgencia();
        const double p = preco.numero("A_QUANTIDA");
        regra::poe(it, "A_QUANTIDADE", p * fator);
        regra::poe(it, "A_CODMOE", 1);
        regra::poe(it, "QUANTIDADE", 1);
        double v = p * 1 * z;
        // An accommodation that is not a number multiplies nothing.
        bool guiaNumero = false;
        const int guia = tipoGuia.toInt(&guiaNumero);
        // Formulas 1, 8 and 9 multiply for any kind of row, the others only for A_TIPO 'H'. A
        // price of 100.00 with accommodation 2 becomes 200.00.
        if (tipoGuia != QLatin1String("+") && guiaNumero &&
            (piFormulaPropria(formula) || piS(servico, "A_TIPO") == QLatin1String("H")))
            v *= guia;
        const double valor = core::Arredonda(v * fator);
        regra::poe(it, "VALOR", valor);
        ry_Valor = valor;
        // DHE records whether the urgency factor really raised the price: a factor of 1 or less
        // leaves 'N'.
        regra::poe(it, "DHE", z <= 1 ? QStringLiteral("N") : QStringLiteral("S"));
        if (!piFormulaPropria(formula)) ry_Filme = 0;
    } else if (tipo == QLatin1String("T")) {
        double unidade = 0;
        // Without a value for the currency on the line's date there is no price, so the line is
        // refused rather than saved with a wrong one.
        if (!pp.valorMoeda(regra::inteiro(cv, "MOETABTAXA"), dia, unidade))
            regra::recusa(ui::MsgKind::Warning, piFormulaPropria(formula) ? QStringLiteral("Moeda do Preço sem Valor - 6")
                                               : QStringLiteral("Moeda do Preço sem Valor - 4"));
        // A percentage: the two kinds of tax named below are charged at half for access way 1 or
        // 2. With CH 30, CO 10 and a unit value of 2.00, way 1 gives 40 * 2 * 50 / 100 = 40.00.
        double p = 100;
        const QString nome = piS(servico, "A_NOME");
        if ((nome.startsWith(QLatin1String("TAXA DE SALA PORTE")) ||
             nome.startsWith(QLatin1String("TAXA INSTRUMENTAL CIRURGICO"))) &&
            (via == QLatin1String("1") || via == QLatin1String("2")))
            p = 50;
        const double unidades = piN(servico, "CH") + piN(servico, "CO");
        regra::poe(it, "A_QUANTIDADE", unidades * p / 100);
        regra::poe(it, "A_CODMOE", regra::inteiro(cv, "MOETABTAXA"));
        regra::poe(it, "QUANTIDADE", 1);
        const double valor = core::Arredonda(unidades * unidade * 1 * p / 100);
        regra::poe(it, "VALOR", valor);
        ry_Valor = valor;
    } else {
        double unidade = 0;
        // The currency must have a value even for an insurer with TABCBHPM, although that price
        // then comes from CalcValorCBH.
        if (!pp.valorMoeda(moeda, dia, unidade))
            regra::recusa(ui::MsgKind::Warning, piFormulaPropria(formula) ? QStringLiteral("Moeda do Preço sem Valor - 5")
                                               : QStringLiteral("Moeda do Preço sem Valor - 4"));
        const double ch = piN(servico, "CH"), co = piN(servico, "CO");
        regra::poe(it, "A_QUANTIDADE", ch + co * fator);
        regra::poe(it, "A_CODMOE", regra::inteiro(cv, "MOETABHON"));
        regra::poe(it, "QUANTIDADE", 1);
        const double z = piS(servico, "DHE") != QLatin1String("N") ? urgencia() : 1.0;
        // Access way 1 pays 70 percent, way 2 pays 50, anything else the full price. Accommodation
        // "2" then doubles rows of A_TIPO 'H'.
        const double p = via == QLatin1String("1") ? 70 : via == QLatin1String("2") ? 50 : 100;
        const double m = piS(servico, "A_TIPO") == QLatin1String("H") && tipoGuia == QLatin1String("2") ? 2 : 1;
        double valor;
        if (!temCbhpm) {
            // The urgency factor raises the fee but not the film; the percentage, the doubling and
            // the formula's factor apply to both. With CH 100, CO 20, unit 0.50, film 10, way 1,
            // doubled, and other factors 1: (60 + 10) * 70 / 100 * 2 = 98.00.
            valor = core::Arredonda(((ch + co) * unidade * 1 * z + filme) * p / 100 * m * fator);
        } else {
            // The row is handed over before the call, since CalcValorCBH takes no argument. In
            // this branch the formula's factor is not applied.
            pp.m_servicoAtual = servico;
            valor = core::Arredonda((pp.CalcValorCBH() * 1 * z + filme) * p / 100 * m);
        }
        regra::poe(it, "VALOR", valor);
        ry_Valor = valor;
        regra::poe(it, "DHE", z <= 1 ? QStringLiteral("N") : QStringLiteral("S"));

        using namespace Arquivos;
        // The number says how many auxiliaries the procedure has. With a value of 1000.00 and 3
        // auxiliaries, the marks are 300.00, 200.00 and 200.00.
        const int aux = static_cast<int>(piN(servico, "A_AUXILIO"));
        // Only what this line raises makes the lines its own.
        bool marcou = false;
        if (aux >= 1) LancaAuxiliar1 = 1, ValorAuxiliar1 = 0.3 * valor, CodigoProcedimentoOrigem = codigo, marcou = true;
        // There is no need to set `marcou` here: a count of 2 or more has already passed the test
        // for the first auxiliary.
        if (aux >= 2) LancaAuxiliar2 = 1, ValorAuxiliar2 = 0.2 * valor, CodigoProcedimentoOrigem = codigo;
        if (aux >= 3) LancaAuxiliar3 = 1, ValorAuxiliar3 = 0.2 * valor, CodigoProcedimentoOrigem = codigo;
        if (piN(servico, "A_PORTE") > 3)
            LancaInstrumentador = 1, ValorInstrumentador = 0.1 * valor, CodigoProcedimentoOrigem = codigo, marcou = true;
        if (!piFormulaPropria(formula)) {
            const int porte = static_cast<int>(piN(servico, "A_PORTE"));
            if (!piCodigoAuxiliar(codigo) && porte > 0) {
                PorteAnestesista = static_cast<short>(porte);
                CodigoProcedimentoOrigem = codigo;
                marcou = true;
            } else {
                // An auxiliary's code, or a size of 0, takes away the mark left by an earlier
                // price.
                PorteAnestesista = 0;
            }
        }
        // With the flag set, the marks are launched when this line is saved, and cleared when it
        // is cancelled or priced again.
        if (marcou) pendentesDaLinha = true;
    }

    // The catalogue row stays for the line's before-post rule.
    if (DadosTabelas()->Servicos) {
        // Reopens the shared catalogue on the CODIGOSERV just stored in the line.
        // marcaLinhasDoCatalogo compares the two and raises nothing when they differ.
        DadosTabelas()->Servicos->close();
        DadosTabelas()->Servicos->setSqlLine(1, QStringLiteral("WHERE CODIGOSERV = %1").arg(regra::inteiro(it, "CODIGOSERV")));
        DadosTabelas()->Servicos->open();
    }

    // The professional who usually does this code on an internment.
    if (it->state() == db::State::Insert) {
        // Finds a range in DEFPROF3 that contains the code and puts its professional on the line.
        // This is done only for a new line, so pricing an existing one again keeps the
        // professional it has.
        ComandoPreparado& dp3 = pp.cmd(QStringLiteral(
            "SELECT FIRST 1 A_MEDICOS FROM DEFPROF3 WHERE A_CODAMB1 <= :COD AND A_CODAMB2 >= :COD1 AND "
            "(TIPO = '3' OR TIPO = '0')"));
        if (dp3.abre({{"COD", codigo}, {"COD1", codigo}})) regra::poe(it, "A_MEDICOS", dp3.valor("A_MEDICOS"));
    }
}
