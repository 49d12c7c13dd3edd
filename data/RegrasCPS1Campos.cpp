/*
 * Checks and completes single fields of the attendance header CPS1 as they are entered. instala
 * hangs the field methods on the validation events; they compare the new value with insurer,
 * patient, diagnosis, plan or bed data, then refuse it through recusa or fill related fields of
 * the same header. They share the cursor of the Convenio dataset, which posicionaConvenio moves to
 * the header's insurer, and two members: the kind held when the edit began and the pending bed
 * corrections. Those corrections are gathered during validation, written after the header is
 * posted, and dropped on cancel or when another edit or insert begins.
 */
#include "data/Acessos.h"
#include "data/RegrasCPS1Campos.h"

#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QStringList>
#include <QtCore/QTime>
#include <QtCore/QVariantMap>

#include "core/Documentos.h"
#include "data/DadosAtendimento.h"
#include "data/DadosConvenios.h"
#include "data/DadosEmpresa.h"
#include "data/DadosInternacao.h"
#include "data/DadosUsuarios.h"
#include "data/OcupacaoLeito.h"
#include "data/Parametros.h"
#include "data/Arquivos.h"
#include "data/CamposRegra.h"
#include "data/U_SGBD.h"
#include "platform/db/DataSet.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/Messages.h"

namespace {

// Set by the constructor and dereferenced without a test by RegrasCPS1Campos(), so the object has
// to be built before the first call.
TRegrasCPS1Campos* g_regrasCPS1Campos = nullptr;

using regra::recusa;

// First row of a statement on the main database, every column by its name
// in upper case; empty when no row came.
QVariantMap rcpLinha(const QStringList& sql, const QVariantMap& params = {})
{
    // The query runs inside TransFatura, the same transaction that gravaLeitos commits.
    db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
    q.setSql(sql);
    for (auto it = params.cbegin(); it != params.cend(); ++it) q.setParam(it.key(), it.value());
    q.open();
    QVariantMap r;
    if (q.isEmpty()) return r;
    // Keys are upper case, so lookups have to be too. Two columns of the same name would leave the
    // value of the later one. On an empty map value() yields a null variant, which callers read as
    // 0, an empty text or no date.
    for (int i = 0; i < q.fieldCount(); ++i) r.insert(q.field(i)->fieldName().toUpper(), q.field(i)->value());
    return r;
}

// Most callers ask whether the count is above 0, but CPS1MEDRESPValidate needs exactly 1, so the
// result has to tell one row from several.
int rcpContaLinhas(const QStringList& sql, const QVariantMap& params)
{
    db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
    q.setSql(sql);
    for (auto it = params.cbegin(); it != params.cend(); ++it) q.setParam(it.key(), it.value());
    q.open();
    return q.recordCount();
}

// A null value becomes an invalid QDate, which Qt orders before every valid date. Comparisons such
// as "last item > discharge day" are therefore false when no item exists.
QDate rcpDia(const QVariant& v) { return v.isNull() ? QDate() : v.toDateTime().date(); }

// Zero-padded 24-hour text, so comparing two results as strings orders them by time: "09:05" <
// "10:00". Seconds are dropped, and an invalid time gives an empty text that sorts before any
// other.
QString rcpHoraMinuto(const QDateTime& t) { return t.isValid() ? t.time().toString(QStringLiteral("hh:mm")) : QString(); }

// The number shown in the text tells which lock stopped the entry: 3 and 4 come from
// CPS1A_DATAFATValidate for kinds 1 and 2. In the literal, \r is the line break and the next word
// starts with the "e" that follows it.
QString rcpTravaInclusao(int numero)
{
    return QStringLiteral("Impossivel Incluir/Modificar/Excluir em Data < que o limite\restabelecido p/ o Convêno para "
                          "Atualização de Dados.\rConf. de Faturamento->Trava de Faturamento(%1)")
        .arg(numero);
}

// Used with 5 and 6 by CPS1A_DATAValidate, again for kinds 1 and 2.
QString rcpTravaAlteracao(int numero)
{
    return QStringLiteral("Impossivel Modificar/Excluir em Data < que o limite\restabelecido p/ o Convêno ref. Atualização "
                          "de Dados.\rConf. de Faturamento->Trava de Faturamento(%1)")
        .arg(numero);
}

// Shown by CPS1DATASAIDAValidate both as a plain message that lets the entry go on and as a
// refusal, depending on TIPOEMPRESA.
const QString rcpAltaFutura =
    QStringLiteral("Observação importante!\rVocê esta tentando dar alta no paciente\rcom data superior a data de hoje!");
const QString rcpAltasPendentes = QStringLiteral("Existem altas pendentes para esse atendimento favor checar no mapa de ocupação");

}  // namespace

// Computes the check digit for the first 16 characters and returns -1 if one of them is missing or
// is not a digit. The 17th is not read here; the caller compares it with the result.
int DigitoMatricula17(const QString& matricula)
{
    static const int pesos[16] = {9, 8, 7, 6, 5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2};
    int soma = 0;
    for (int i = 0; i < 16; ++i) {
        // A text shorter than 16 yields a null QChar, which is not a digit, so it ends in -1
        // instead of reading past the end.
        const QChar c = i < matricula.size() ? matricula.at(i) : QChar();
        if (!c.isDigit()) return -1;
        soma += c.digitValue() * pesos[i];
    }
    // The remainder can be 10, which the last % 10 turns into 0. A leading 1 followed by fifteen
    // zeros gives soma 9, 90 % 11 = 2, digit 2. A soma of 12 gives 120 % 11 = 10, digit 0.
    return (soma * 10 % 11) % 10;
}

TRegrasCPS1Campos& RegrasCPS1Campos() { return *g_regrasCPS1Campos; }

// The data module becomes the QObject parent and so owns this object. Building a second instance
// would redirect RegrasCPS1Campos() to it.
TRegrasCPS1Campos::TRegrasCPS1Campos(TDados& dados) : QObject(&dados)
{
    setObjectName(QStringLiteral("RegrasCPS1Campos"));
    g_regrasCPS1Campos = this;
}

bool TRegrasCPS1Campos::inserindo() const { return DadosAtendimento()->CPS1->state() == db::State::Insert; }

// True for a new attendance as well as a changed one; rules meant for new ones alone use
// inserindo().
bool TRegrasCPS1Campos::editando() const
{
    const db::State st = DadosAtendimento()->CPS1->state();
    return st == db::State::Insert || st == db::State::Edit;
}

// Returns 0 when the user dataset is absent or closed, and that 0 is what goes into USER5 or to
// UsuarioMestre.
int TRegrasCPS1Campos::usuario() const { return DadosUsuarios()->Vendedor && DadosUsuarios()->Vendedor->active() ? regra::inteiro(DadosUsuarios()->Vendedor, "CODIGO") : 0; }

// Brings the shared Convenio dataset to the header's insurer, since other code may have moved its
// cursor. Call it before reading insurer columns. With no insurer on the header it leaves the
// dataset as it is, possibly closed, and it does not report an insurer that cannot be found.
void TRegrasCPS1Campos::posicionaConvenio()
{
    const int convenio = regra::inteiro(DadosAtendimento()->CPS1, "CONVENIO");
    if (convenio == 0) return;
    if (!DadosConvenios()->Convenio->active()) DadosConvenios()->Convenio->open();
    // The locate is skipped when the cursor is already on the right row.
    if (regra::inteiro(DadosConvenios()->Convenio, "CONVENIO") != convenio) DadosConvenios()->Convenio->locate(QStringLiteral("CONVENIO"), {convenio});
}

// Connects the rules to CPS1. The handlers capture this, so the object must exist for as long as
// the dataset raises events.
void TRegrasCPS1Campos::instala()
{
    db::DataSet* c = DadosAtendimento()->CPS1;
    // Binds a field name to a method through a member pointer. The names are plain strings, so a
    // misspelt one is not caught at compile time.
    const auto liga = [this, c](const char* nome, void (TRegrasCPS1Campos::*regraDoCampo)(db::Field&)) {
        db::chain(c->addField(QLatin1String(nome))->onValidate, [this, regraDoCampo](db::Field& f) { (this->*regraDoCampo)(f); });
    };
    liga("CONVENIO", &TRegrasCPS1Campos::CPS1CONVENIOValidate);
    liga("CODIGOPLA", &TRegrasCPS1Campos::CPS1CODIGOPLAValidate);
    liga("A_DATAFAT", &TRegrasCPS1Campos::CPS1A_DATAFATValidate);
    liga("A_DATA", &TRegrasCPS1Campos::CPS1A_DATAValidate);
    liga("MATRICULA", &TRegrasCPS1Campos::CPS1MATRICULAValidate);
    liga("A_CID", &TRegrasCPS1Campos::CPS1A_CIDValidate);
    liga("CIDOBITO", &TRegrasCPS1Campos::CPS1CIDOBITOValidate);
    liga("CODIGOPAC", &TRegrasCPS1Campos::CPS1CODIGOPACValidate);
    liga("SOLDATA", &TRegrasCPS1Campos::CPS1SOLDATAValidate);
    liga("SOLCNPJ", &TRegrasCPS1Campos::CPS1SOLCNPJValidate);
    liga("MEDRESP", &TRegrasCPS1Campos::CPS1MEDRESPValidate);
    liga("MOTIVO", &TRegrasCPS1Campos::CPS1MOTIVOValidate);
    liga("DATASAIDA", &TRegrasCPS1Campos::CPS1DATASAIDAValidate);
    liga("HORASAIDA", &TRegrasCPS1Campos::CPS1HORASAIDAValidate);
    liga("A_LEITO", &TRegrasCPS1Campos::CPS1A_LEITOValidate);
    liga("PLANO", &TRegrasCPS1Campos::CPS1PLANOValidate);

    // The screens offer items such as "6-Clinico" and store the code.
    for (const char* nome : {"MOTIVO", "TIPOATEND1", "TIPOACOMODACAO", "GESTACAOALTORISCO"}) {
        // Only the first character is kept, so codes offered this way must be one character long:
        // "12-X" would be stored as "1". Text arriving while the header is not being edited is
        // ignored.
        c->addField(QLatin1String(nome))->onSetText = [this](db::Field& f, const QString& texto) {
            if (editando()) f.setValue(texto.left(1));
        };
    }

    // An attendance's kind is remembered when its edit begins, so that an
    // admission cannot be turned into another kind afterwards.
    db::chain(c->afterEdit, [this](db::DataSet& ds) {
        // CPS1CODIGOPLAValidate reads this to see the kind before the edit, whatever the field has
        // been changed to since. Clearing the beds keeps corrections of an earlier, unfinished
        // entry from being stored with this one.
        m_tipoAoEditar = regra::inteiro(&ds, "CODIGOPLA");
        m_leitos.clear();
    });
    db::chain(c->afterInsert, [this](db::DataSet&) {
        // A new attendance has no earlier kind, so 0 leaves the choice open.
        m_tipoAoEditar = 0;
        m_leitos.clear();
    });
    // The bed corrections belong to the header: stored with it, dropped with it.
    db::chain(c->afterPost, [this](db::DataSet&) { gravaLeitos(); });
    db::chain(c->afterCancel, [this](db::DataSet&) { m_leitos.clear(); });
}

// ---------------------------------------------------------------- insurer and kind

void TRegrasCPS1Campos::CPS1CONVENIOValidate(db::Field& f)
{
    // Looks up the value in f directly instead of calling posicionaConvenio, which goes by the
    // header, skips zero and stays silent about an unknown insurer. A successful locate also
    // leaves the shared cursor on the accepted insurer.
    if (!DadosConvenios()->Convenio->active()) DadosConvenios()->Convenio->open();
    if (!DadosConvenios()->Convenio->locate(QStringLiteral("CONVENIO"), {f.asInteger()}))
        recusa(ui::MsgKind::Error, QStringLiteral("Convênio não cadastrado."));
    // "C" and "B" are the two states refused here; other contents of LIBERADO, including none,
    // pass.
    const QString liberado = regra::tx(DadosConvenios()->Convenio, "LIBERADO");
    if (liberado == QLatin1String("C"))
        recusa(ui::MsgKind::Information, QStringLiteral("A Instituição não tem mais nenhum vinculo com o convênio selecionado"));
    if (liberado == QLatin1String("B"))
        recusa(ui::MsgKind::Information, QStringLiteral("O atendimento pelo convênio selecionado está suspenso provisoriamente."));
    const QString mensagem = regra::tx(DadosConvenios()->Convenio, "MENSAGEM");
    // The insurer's notice comes after the refusals, and only for a new attendance, so reopening
    // an old one does not repeat it.
    if (inserindo() && !mensagem.isEmpty()) ui::information(mensagem);
}

// Checks the attendance kind against the kind held before the edit and against what the insurer
// allows.
void TRegrasCPS1Campos::CPS1CODIGOPLAValidate(db::Field& f)
{
    const int tipo = f.asInteger();
    // Applies in one direction: an edit that began with kind 3 must keep it, while one that began
    // with another kind is not stopped by this test.
    if (DadosAtendimento()->CPS1->state() == db::State::Edit && m_tipoAoEditar == 3 && tipo != 3)
        recusa(ui::MsgKind::Error, QStringLiteral("Não Pode Mudar tipo de Atendimento"));
    posicionaConvenio();
    if (inserindo()) {
        // Each of kinds 1, 2 and 3 has its own notice column at the insurer; other kinds show
        // none.
        const char* coluna = tipo == 1 ? "MENSAGEM" : tipo == 2 ? "MENSAGEM1" : tipo == 3 ? "MENSAGEM2" : nullptr;
        const QString mensagem = coluna ? regra::txAberto(DadosConvenios()->Convenio, coluna) : QString();
        if (!mensagem.isEmpty()) ui::information(mensagem);
    }
    // Without an insurer there is no permission to test. For kinds 1 and 2 an empty column means
    // not allowed and any text means allowed.
    if (regra::inteiro(DadosAtendimento()->CPS1, "CONVENIO") != 0) {
        if (tipo == 1 && regra::txAberto(DadosConvenios()->Convenio, "AMBULATORIO").isEmpty())
            recusa(ui::MsgKind::Error, QStringLiteral("Não Liberado atendimento do Convênio para o ambulatório"));
        if (tipo == 2 && regra::txAberto(DadosConvenios()->Convenio, "EMERGENCIA").isEmpty())
            recusa(ui::MsgKind::Error, QStringLiteral("Não Liberado atendimento do Convênio para o Emergência"));
    }
    if (inserindo() && tipo != 3 && tipo != 7) regra::poe(DadosAtendimento()->CPS1, "TIPOATEND", QStringLiteral("5"));
}

// ---------------------------------------------------------------- dates

void TRegrasCPS1Campos::CPS1A_DATAFATValidate(db::Field& f)
{
    const QDate data = rcpDia(f.value());
    posicionaConvenio();
    // The retroactive block applies to new attendances only, so an old one can still be edited
    // with its past date. Today itself is accepted.
    if (BloqueiaDataRetroativa && inserindo() && data.isValid() && data < QDate::currentDate())
        recusa(ui::MsgKind::Error, QStringLiteral("Impossivel C.P.S. em Data < que o\rLimite definido pela Administração"));
    const QDate minimo = regra::data(DadosEmpresa()->Empresas, "P_DATAMIN").date();
    // The minimum day itself is accepted. An empty date orders before any valid one, so it is
    // refused here whenever the company has a minimum.
    if (minimo.isValid() && minimo > data)
        recusa(ui::MsgKind::Error, QStringLiteral("Impossivel C.P.S. em Data < que o\rLimite definido pelo C.P.D."));
    // A company without a latest date takes none.
    const QDate maximo = regra::data(DadosEmpresa()->Empresas, "P_DATAMAX").date();
    if (!maximo.isValid() || maximo < data)
        recusa(ui::MsgKind::Error, QStringLiteral("Impossivel C.P.S. em Data > que o\rLimite definido pelo C.P.D."));
    const int tipo = regra::inteiro(DadosAtendimento()->CPS1, "CODIGOPLA");
    const QDate trava = regra::data(DadosConvenios()->Convenio, "TRAVAEM").date();
    const QDate trava1 = regra::data(DadosConvenios()->Convenio, "TRAVAEM1").date();
    // A lock covers its own day: t equal to data also stops the entry. The message appears for
    // everyone, but a user accepted by UsuarioMestre continues after it, which is why this uses
    // ui::error and db::abort instead of recusa.
    const auto travaDoTipo = [&](const QDate& t, int numero) {
        if (!t.isValid() || !data.isValid() || t < data) return;
        ui::error(rcpTravaInclusao(numero));
        if (!UsuarioMestre(usuario())) db::abort();
    };
    if (tipo == 1) travaDoTipo(trava, 3);
    if (tipo == 2) travaDoTipo(trava1, 4);
    // This second test has no exemption but leaves out the lock day. With kind 1 and TRAVAEM on
    // the 10th, a master user gets past both tests with the 10th, while the 9th is stopped here.
    if (trava.isValid() && data.isValid() && trava > data)
        recusa(ui::MsgKind::Error, QStringLiteral("Impossivel C.P.S. em Data < que o\rLimite estabelecido para o Convêno\rConf. "
                                                  "de Faturamento->Trava de Faturamento"));
    // Comes last so that A_DATA receives only a billing date that passed the checks above.
    regra::poe(DadosAtendimento()->CPS1, "A_DATA", f.value());
}

void TRegrasCPS1Campos::CPS1A_DATAValidate(db::Field& f)
{
    const QDate data = rcpDia(f.value());
    if (!data.isValid()) return;
    posicionaConvenio();
    const int tipo = regra::inteiro(DadosAtendimento()->CPS1, "CODIGOPLA");
    // Kind 1 is locked by TRAVAEM and kind 2 by TRAVAEM1. For other kinds the column read here has
    // no effect, because the next condition excludes them. The lock day itself is refused, with no
    // exemption for a master user.
    const QDate trava = regra::data(DadosConvenios()->Convenio, tipo == 1 ? "TRAVAEM" : "TRAVAEM1").date();
    if ((tipo == 1 || tipo == 2) && trava.isValid() && trava >= data)
        recusa(ui::MsgKind::Error, rcpTravaAlteracao(tipo == 1 ? 5 : 6));
}

void TRegrasCPS1Campos::CPS1SOLDATAValidate(db::Field& f)
{
    // Clearing the request date is always allowed: there is nothing to compare.
    if (f.isNull()) return;
    // The billing date has to be filled in first, as there is nothing to compare with otherwise.
    // Only days are compared, so a request made later on the same day passes.
    const QDateTime atendimento = regra::data(DadosAtendimento()->CPS1, "A_DATAFAT");
    if (!atendimento.isValid())
        recusa(ui::MsgKind::Error, QStringLiteral("'' não é uma data válida"));
    if (f.asDateTime().date() > atendimento.date())
        recusa(ui::MsgKind::Error, QStringLiteral("Data da Solicitação superior a Data do Atendimento"));
}

// ---------------------------------------------------------------- member number, diagnoses, documents

void TRegrasCPS1Campos::CPS1MATRICULAValidate(db::Field& f)
{
    posicionaConvenio();
    const int formula = regra::inteiro(DadosConvenios()->Convenio, "FORMULA");
    const QString numero = f.asString();
    if (formula != 0 && numero.isEmpty()) recusa(ui::MsgKind::Error, QStringLiteral("Campo de preenchimento obrigatório"));
    const QString tamanho17 = QStringLiteral("        A T E N Ç Ã O      Tamanho da Matricula deve\rser igual a 17 digitos.");
    // This has to come before the check digit: the code below reads positions 0 to 16 without
    // testing the length.
    if ((formula == 1 || formula == 2) && numero.size() != 17) recusa(ui::MsgKind::Error, tamanho17);
    if (formula == 1) {
        const int digito = DigitoMatricula17(numero);
        if (digito < 0) {
            // Finds the first character that is not a digit, to quote it in the message. One must
            // exist, since the length is already 17 and DigitoMatricula17 returned -1.
            QString invalido;
            for (int i = 0; i < 16 && invalido.isEmpty(); ++i)
                if (!numero.at(i).isDigit()) invalido = numero.at(i);
            recusa(ui::MsgKind::Error, QStringLiteral("'%1' não é um valor inteiro válido").arg(invalido));
        }
        // For example, "10000000000000002" passes, because its first 16 characters give digit 2;
        // any other last character is refused.
        if (numero.at(16) != QLatin1Char(static_cast<char>('0' + digito)))
            recusa(ui::MsgKind::Error, QStringLiteral("Digito Verificador do segurado não confere\rFavor verificar o número "
                                                      "digitado"));
    }
    if (formula == 3 && numero.size() != 14)
        recusa(ui::MsgKind::Error, QStringLiteral("A matricula deste convenio Consiste em 14 números\rO tamanho da matricula foi "
                                                  "digitada incorretamente\rFavor digitar somente os numeros da Matricula\romitindo "
                                                  "-., e outros simbolos."));
}

void TRegrasCPS1Campos::CPS1A_CIDValidate(db::Field& f)
{
    const QString codigo = f.asString().trimmed();
    // An empty code is accepted without a lookup, and TIPODOENCA then keeps its value.
    if (!editando() || codigo.isEmpty()) return;
    const QVariantMap cid = rcpLinha({QStringLiteral("SELECT CID10, DESCR, RESTRSEXO, TIPODOENCA, ATIVO FROM CID"),
                                      QStringLiteral("WHERE CID10 = :CID10")},
                                     {{QStringLiteral("CID10"), codigo}});
    if (cid.isEmpty()) recusa(ui::MsgKind::Error, QStringLiteral("Cid-10 não cadastrado."));
    if (cid.value(QStringLiteral("ATIVO")).toString() == QLatin1String("N"))
        recusa(ui::MsgKind::Error, QStringLiteral("Definido como ATIVO=N no cadatro de C.I.D.\rProcurar a administração se discordar"));
    // The sex is read from the patient the header names now, not the one it was opened with.
    const QVariantMap pac = rcpLinha({QStringLiteral("SELECT SEXO FROM PACIENTE"), QStringLiteral("WHERE CODIGOPAC = :CODIGOPAC")},
                                     {{QStringLiteral("CODIGOPAC"), regra::campo(DadosAtendimento()->CPS1, "CODIGOPAC")->value()}});
    const QString sexo = pac.value(QStringLiteral("SEXO")).toString();
    const QString restricao = cid.value(QStringLiteral("RESTRSEXO")).toString();
    // RESTRSEXO "1" refuses "F" and "3" refuses "M". A patient whose sex is blank passes both
    // tests.
    if (restricao == QLatin1String("1") && sexo == QLatin1String("F"))
        recusa(ui::MsgKind::Error, QStringLiteral("CID-10 Exclusivo para Paciente do Sexo Masculino"));
    if (restricao == QLatin1String("3") && sexo == QLatin1String("M"))
        recusa(ui::MsgKind::Error, QStringLiteral("CID-10 Exclusivo para Paciente do Sexo Feminino"));
    const QString tipoDoenca = cid.value(QStringLiteral("TIPODOENCA")).toString();
    // A diagnosis without a disease type leaves the one already on the header instead of erasing
    // it.
    if (!tipoDoenca.isEmpty()) regra::poe(DadosAtendimento()->CPS1, "TIPODOENCA", tipoDoenca);
}

void TRegrasCPS1Campos::CPS1CIDOBITOValidate(db::Field& f)
{
    // The code of death is entered without its dot, for example I219 and not I21.9.
    if (f.asString().contains(QLatin1Char('.'))) recusa(ui::MsgKind::Error, QStringLiteral("Não pode haver . no cid do obito"));
}

void TRegrasCPS1Campos::CPS1SOLCNPJValidate(db::Field& f)
{
    // The length decides the document: 11 characters are checked as a CPF, 14 as a CNPJ.
    // Punctuation would change the length and lead to a refusal. Outer blanks are ignored for the
    // check, but the field itself is not rewritten.
    const QString doc = f.asString().trimmed();
    if (doc.isEmpty()) return;
    if (doc.size() != 11 && doc.size() != 14)
        recusa(ui::MsgKind::Error, QStringLiteral("        A T E N Ç Ã O      Deve-se Digitar CPF ou CNPJ\rValido, sem ., / ou - "));
    if (doc.size() == 11 && !core::ConfereDigitosCPF(doc)) recusa(ui::MsgKind::Error, QStringLiteral("Número de C.P.F. Invalido."));
    if (doc.size() == 14 && !core::ValidaCNPJ(doc)) recusa(ui::MsgKind::Error, QStringLiteral("Número de C.N.P.J. Invalido."));
}

// ---------------------------------------------------------------- patient and professional

void TRegrasCPS1Campos::CPS1CODIGOPACValidate(db::Field& f)
{
    const QVariantMap pac =
        rcpLinha({QStringLiteral("SELECT A_NOME, CONVENIO, MATRICULA, ENDERECO, IDENTIDADE, OBSERVACAO, CONVPLANO, VALIDADE FROM "
                                 "PACIENTE"),
                  QStringLiteral("WHERE CODIGOPAC = :CODIGOPAC")},
                 {{QStringLiteral("CODIGOPAC"), f.value()}});
    if (pac.isEmpty()) recusa(ui::MsgKind::Error, QStringLiteral("Paciente não Cadastrado!"));
    regra::poe(DadosAtendimento()->CPS1, "A_NOME", pac.value(QStringLiteral("A_NOME")));
    const QString matricula = pac.value(QStringLiteral("MATRICULA")).toString();
    if (inserindo()) {
        // With this parameter on, the patient's number is copied even if empty, whereas the expiry
        // date is copied only if there is one.
        if (LeParametro(QStringLiteral("ImportaMatricula")) == QLatin1String("S")) {
            regra::poe(DadosAtendimento()->CPS1, "MATRICULA", matricula);
            const QVariant validade = pac.value(QStringLiteral("VALIDADE"));
            if (!validade.isNull()) regra::poe(DadosAtendimento()->CPS1, "A_VALIDADE", validade);
        }
        const QDateTime agora = QDateTime::currentDateTime();
        // The billing date is stored at midnight, and the time of arrival goes separately into
        // A_HORA.
        regra::poe(DadosAtendimento()->CPS1, "A_DATAFAT", QDateTime(agora.date(), QTime(0, 0)));
        regra::poe(DadosAtendimento()->CPS1, "A_HORA", agora);
        // For TIPOEMPRESA "4" the number is copied whatever the parameter says, but an empty one
        // never replaces what is there.
        if (regra::tx(DadosEmpresa()->Empresas, "TIPOEMPRESA") == QLatin1String("4") && !matricula.isEmpty())
            regra::poe(DadosAtendimento()->CPS1, "MATRICULA", matricula);
    }
    if (pac.value(QStringLiteral("ENDERECO")).toString().isEmpty())
        ui::warning(QStringLiteral("Favor completar dados cadastrais do Paciente. Endereço"));
    if (pac.value(QStringLiteral("IDENTIDADE")).toString().isEmpty())
        ui::warning(QStringLiteral("Favor completar dados cadastrais do Paciente. Identidade"));
    const QString nota = pac.value(QStringLiteral("OBSERVACAO")).toString();
    if (!nota.isEmpty()) ui::warning(QStringLiteral("Observação Importante!\r") + nota);
    const QVariant plano = pac.value(QStringLiteral("CONVPLANO"));
    // The patient's plan is taken only when it is a plan of the attendance's insurer.
    if (!plano.isNull() && !plano.toString().isEmpty() && regra::tx(DadosAtendimento()->CPS1, "PLANO").isEmpty() &&
        convenioDoPlano(plano.toInt()) <= 0)
        regra::poe(DadosAtendimento()->CPS1, "PLANO", plano);
}

// 0 when the plan belongs to the attendance's insurer (or the attendance has
// none yet, or no such plan is registered); else the insurer it belongs to.
int TRegrasCPS1Campos::convenioDoPlano(int plano) const
{
    const int convenio = regra::inteiro(DadosAtendimento()->CPS1, "CONVENIO");
    if (convenio == 0 || plano == 0) return 0;
    const QVariantMap r = rcpLinha({QStringLiteral("SELECT CONVENIO FROM CONVPLANO"), QStringLiteral("WHERE CODIGO = :CODIGO")},
                                   {{QStringLiteral("CODIGO"), plano}});
    // With insurer 5 on the header, a plan of insurer 8 returns 8, and a plan of insurer 5 returns
    // 0. A plan row without an insurer reads as 0 and raises no objection either.
    const int dono = r.value(QStringLiteral("CONVENIO")).toInt();
    return r.isEmpty() || dono == convenio ? 0 : dono;
}

void TRegrasCPS1Campos::CPS1PLANOValidate(db::Field& f)
{
    if (!f.isNull() && convenioDoPlano(f.asInteger()) > 0)
        recusa(ui::MsgKind::Error, QStringLiteral("Plano não pertence ao convênio do atendimento."));
}

void TRegrasCPS1Campos::CPS1MEDRESPValidate(db::Field& f)
{
    if (f.asInteger() < 1) recusa(ui::MsgKind::Information, QStringLiteral("D-3108 -> Erro na modificação do profissional"));
    const QVariantMap params{{QStringLiteral("A_MEDICOS"), f.asInteger()}};
    const QStringList sql{QStringLiteral("SELECT A_MEDICOS, ESPECIALIDADE"), QStringLiteral("FROM DEFPROF1"),
                          QStringLiteral("WHERE A_MEDICOS = :A_MEDICOS")};
    // The specialty is filled in only when the professional has exactly one in DEFPROF1. With none
    // or several the field is left alone, as it is when an existing attendance is edited.
    if (!inserindo() || rcpContaLinhas(sql, params) != 1) return;
    regra::poe(DadosAtendimento()->CPS1, "ESPECIALIDADE", rcpLinha(sql, params).value(QStringLiteral("ESPECIALIDADE")));
}

void TRegrasCPS1Campos::CPS1MOTIVOValidate(db::Field& f)
{
    // Only a reminder: the reason is accepted even while CIDOBITO is empty.
    if (f.asString() == QLatin1String("2") && regra::tx(DadosAtendimento()->CPS1, "CIDOBITO").isEmpty())
        ui::warning(QStringLiteral("Favor informar o CID do Óbito!"));
}

// ---------------------------------------------------------------- discharge

void TRegrasCPS1Campos::CPS1DATASAIDAValidate(db::Field& f)
{
    const QDate alta = rcpDia(f.value());
    const QDate hoje = QDate::currentDate();
    // This message alone does not stop the entry; the refusal for TIPOEMPRESA "4" comes at the
    // end.
    if (alta.isValid() && alta > hoje) ui::error(rcpAltaFutura);
    const QDate entrada = regra::data(DadosAtendimento()->CPS1, "A_DATAFAT").date();
    if (alta.isValid() && entrada.isValid() && alta < entrada)
        recusa(ui::MsgKind::Error, QStringLiteral("Impossivel Alta!\rData anterior a entrada do Paciente"));
    const QVariantMap atendimento{{QStringLiteral("CODIGOCPS"), regra::campo(DadosAtendimento()->CPS1, "CODIGOCPS")->value()}};
    // With this parameter on, a single INTER2 row without an end date is enough to refuse.
    if (LeParametro(QStringLiteral("tratfechadoalta")) == QLatin1String("S") &&
        rcpContaLinhas({QStringLiteral("SELECT A_DATAFIM FROM INTER2"),
                        QStringLiteral("WHERE CODIGOINT = :CODIGOCPS AND A_DATAFIM IS NULL")},
                       atendimento) > 0)
        recusa(ui::MsgKind::Error, QStringLiteral("Existe(m) tratamento(s) ainda em aberto nessa conta que impossibilita dá a alta "
                                                  "no paciente.\rFavor finalizar os tratamento antes de dá a alta"));
    const int tipo = regra::inteiro(DadosAtendimento()->CPS1, "CODIGOPLA");
    if (tipo == 3 && LeParametro(QStringLiteral("AltaTotal")) == QLatin1String("S")) {
        const QString tratamentos = QStringLiteral("SELECT CODIGOINT FROM INTER2 WHERE CODIGOINT = :CODIGOCPS");
        // Each treatment needs the medical and the auditor's release; the pharmacy release is
        // demanded at this point only where FATURA is '5'.
        if (rcpContaLinhas({tratamentos, QStringLiteral("AND (ALTAMEDICO IS NULL OR ALTAAUDITOR IS NULL OR "
                                                        "(ALTAFARMACIA IS NULL AND FATURA = '5'))")},
                           atendimento) > 0)
            recusa(ui::MsgKind::Error, rcpAltasPendentes);
        // Any prescribed item not marked 'Se necessário' makes the pharmacy release necessary for
        // all treatments, whatever their FATURA. In SQL a null POSOLOGIA does not satisfy <>, so
        // such an item does not count.
        const bool prescritos =
            rcpContaLinhas({QStringLiteral("SELECT NOTAMED.A_NOTAMED FROM NOTAMED INNER JOIN NOTAMED2 ON (NOTAMED2.A_NOTAMED = "
                                           "NOTAMED.A_NOTAMED)"),
                            QStringLiteral("WHERE CODIGOCPS = :CODIGOCPS AND NOTAMED2.SEQUENCIA IS NOT NULL AND "
                                           "NOTAMED2.POSOLOGIA <> 'Se necessário'")},
                           atendimento) > 0;
        if (prescritos && rcpContaLinhas({tratamentos, QStringLiteral("AND ALTAFARMACIA IS NULL")}, atendimento) > 0)
            recusa(ui::MsgKind::Error, rcpAltasPendentes);
    }
    // Fills in the present time only if none was entered, so correcting the date keeps a time
    // typed earlier.
    if ((tipo == 3 || tipo == 4 || tipo == 7) && alta.isValid() && regra::nulo(DadosAtendimento()->CPS1, "HORASAIDA"))
        regra::poe(DadosAtendimento()->CPS1, "HORASAIDA", QDateTime::currentDateTime());
    // Clearing the date is stamped as well, so these fields name the last person to touch the
    // discharge, not only the one who gave it.
    regra::poe(DadosAtendimento()->CPS1, "USER5", usuario());
    regra::poe(DadosAtendimento()->CPS1, "DATA5", QDateTime::currentDateTime());
    if (regra::tx(DadosEmpresa()->Empresas, "TIPOEMPRESA") != QLatin1String("4")) return;
    // A military institution takes no discharge dated ahead.
    if (alta.isValid() && alta > hoje) recusa(ui::MsgKind::Error, rcpAltaFutura);
}

// Compares the discharge time with the arrival and, outside kind 3 and TIPOEMPRESA "3", with the
// latest items charged. An empty time, or a missing discharge date, skips the comparisons.
void TRegrasCPS1Campos::CPS1HORASAIDAValidate(db::Field& f)
{
    const QDateTime horaAlta = f.isNull() ? QDateTime() : f.asDateTime();
    const QDate alta = regra::data(DadosAtendimento()->CPS1, "DATASAIDA").date();
    const QDate entrada = regra::data(DadosAtendimento()->CPS1, "A_DATAFAT").date();
    const QVariantMap atendimento{{QStringLiteral("CODIGOCPS"), regra::campo(DadosAtendimento()->CPS1, "CODIGOCPS")->value()}};
    if (regra::tx(DadosEmpresa()->Empresas, "TIPOEMPRESA") != QLatin1String("3") && horaAlta.isValid() &&
        regra::inteiro(DadosAtendimento()->CPS1, "CODIGOPLA") != 3 && alta.isValid()) {
        // Descending order with FIRST 1 returns the latest material or medicine, so one row
        // answers for all. Only its day is compared here; its time is not.
        const QVariantMap matmed = rcpLinha({QStringLiteral("SELECT FIRST 1 DATA, HORA FROM CPS3"),
                                             QStringLiteral("WHERE CODIGOCPS = :CODIGOCPS"),
                                             QStringLiteral("ORDER BY DATA DESC, HORA DESC")},
                                            atendimento);
        if (rcpDia(matmed.value(QStringLiteral("DATA"))) > alta)
            recusa(ui::MsgKind::Error, QStringLiteral("Não é possivel efetuar a alta pois existem Mat/med\rlançados após a data "
                                                      "de alta"));
        const QVariantMap proc = rcpLinha({QStringLiteral("SELECT FIRST 1 DATA, HORA FROM CPS2"),
                                           QStringLiteral("WHERE CODIGOCPS2 = :CODIGOCPS"),
                                           QStringLiteral("ORDER BY DATA DESC, HORA DESC")},
                                          atendimento);
        const QDate diaProc = rcpDia(proc.value(QStringLiteral("DATA")));
        if (diaProc > alta)
            recusa(ui::MsgKind::Error, QStringLiteral("Não é possivel efetuar a alta pois existem Procedimentos\rlançados após a "
                                                      "data de alta"));
        // Only an item of the discharge day itself can be later than the discharge time.
        if (alta == entrada && diaProc == alta &&
            rcpHoraMinuto(proc.value(QStringLiteral("HORA")).toDateTime()) > rcpHoraMinuto(horaAlta))
            recusa(ui::MsgKind::Error, QStringLiteral("Não é possivel efetuar a alta pois existem Procedimentos\rlançados após o "
                                                      "horário de alta"));
    }
    const QDateTime horaEntrada = regra::data(DadosAtendimento()->CPS1, "A_HORA");
    // Unlike the item check, this one counts seconds. Equal times pass, and a discharge on a later
    // day is not compared by time.
    if (alta.isValid() && alta == entrada && horaAlta.isValid() && horaEntrada.isValid() && horaEntrada.time() > horaAlta.time())
        recusa(ui::MsgKind::Error, QStringLiteral("Horario de alta dever ser > (maior) que hora da entrada"));
}

// ---------------------------------------------------------------- bed

void TRegrasCPS1Campos::corrigeLeito(int leito, int ocupante)
{
    for (auto& p : m_leitos)
        if (p.first == leito) {
            p.second = ocupante;
            return;
        }
    m_leitos.emplace_back(leito, ocupante);
}

// Refuses a deactivated or occupied bed and notes what the occupancy procedures reported, for
// gravaLeitos to store later.
void TRegrasCPS1Campos::CPS1A_LEITOValidate(db::Field& f)
{
    const int leito = f.asInteger();
    const QVariantMap pLeito{{QStringLiteral("LEITO"), leito}};
    if (rcpContaLinhas({QStringLiteral("SELECT LEITO, CODIGOINT FROM LEITOS"), QStringLiteral("WHERE LEITO = :LEITO AND A_ATIVO = 'N'")},
                       pLeito) > 0)
        recusa(ui::MsgKind::Error, QStringLiteral("Leito desativado"));
    // The deactivated test above runs in any dataset state; the occupancy tests need an insert or
    // edit and a bed other than 0.
    if (!editando() || leito == 0) return;
    // An attendance being changed does not occupy its own bed against itself.
    const int proprio = DadosAtendimento()->CPS1->state() == db::State::Edit ? regra::inteiro(DadosAtendimento()->CPS1, "CODIGOCPS") : 0;
    const auto ocupante = [&](const char* procedimento) {
        // arg() replaces both %1 marks with the procedure name, which comes from the literals
        // below; the bed number is bound as a parameter.
        const QVariantMap r = rcpLinha({QStringLiteral("SELECT %1.CODIGOCPS FROM %1('today', 'S') WHERE CODLEITO = :LEITO")
                                            .arg(QLatin1String(procedimento))},
                                       pLeito);
        const int codigo = r.value(QStringLiteral("CODIGOCPS")).toInt();
        // Returns 0 for a free bed and for one held by this very attendance. On an insert proprio
        // is 0, so any code found counts as another occupant.
        return codigo == proprio ? 0 : codigo;
    };
    const int tipo = regra::inteiro(DadosAtendimento()->CPS1, "CODIGOPLA");
    if (tipo == 3 || tipo == 7) {
        if (const int outro = ocupante("OCUPLEITO2018")) {
            // Must come before recusa, which ends the validation. If bed 12 is refused because of
            // attendance 500, the pair (12, 500) stays pending while the user picks another bed,
            // and is handled when the header is posted.
            corrigeLeito(leito, outro);
            recusa(ui::MsgKind::Error, QStringLiteral("Leito Ocupado c/ Paciente\rCodigo Internamento:%1").arg(outro));
        }
    }
    // With this parameter on, the second procedure is asked for every kind, including 3 and 7
    // after they pass the first. Only here is a bed noted as free.
    if (LeParametro(QStringLiteral("leitoemergencia")) == QLatin1String("S")) {
        if (const int outro = ocupante("OCUPLEITO4")) {
            corrigeLeito(leito, outro);
            recusa(ui::MsgKind::Error, QStringLiteral("Leito Ocupado c/ Paciente\rCodigo Atendimento:%1").arg(outro));
        }
        corrigeLeito(leito, 0);
    }
}

void TRegrasCPS1Campos::gravaLeitos()
{
    if (m_leitos.empty()) return;
    // The list is emptied before anything is written, so a later post cannot repeat these
    // corrections, even if one of them fails.
    const std::vector<std::pair<int, int>> pendentes = std::exchange(m_leitos, {});
    // A correction never takes a bed from an open attendance that holds it:
    // it fills a bed left free or named after an attendance no longer open.
    for (const auto& [leito, ocupante] : pendentes) leitos::ocupa(SGBD()->TransFatura, leito, ocupante);
    // Commits all work pending in TransFatura, not only the beds, and keeps the transaction open
    // for further use.
    SGBD()->TransFatura->commitRetaining();
    // Reopening makes the bed list read the new occupancy. A closed list is left closed.
    if (DadosInternacao()->Leitos->active()) {
        DadosInternacao()->Leitos->close();
        DadosInternacao()->Leitos->open();
    }
}
