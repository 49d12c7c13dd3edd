/*
 * Gives an attendance its guide number, drawn from the insurer's counters in NUMERAGUIA or built
 * from the attendance code. numeratiss first runs numeraPrepara, which decides whether a number is
 * due and reads the insurer's row; that snapshot serves to choose the counter and to warn of a low
 * range. The number itself comes from TomaNumeroEGravaGuia, which raises the counter in a
 * transaction of its own and retries when another station holds the row. The guide then goes to
 * CPS1 or, for some admissions, to the parts in INTER2, and the open datasets are reread.
 */
#include "attendance/NumeraTiss.h"

#include <functional>

#include <QtCore/QElapsedTimer>
#include <QtCore/QThread>
#include <QtCore/QVariant>
#include <optional>

#include "core/Formatacao.h"
#include "data/DadosAtendimento.h"
#include "data/DadosConvenios.h"
#include "data/DadosInternacao.h"
#include "data/Parametros.h"
#include "data/Dados.h"
#include "data/CamposRegra.h"
#include "data/U_SGBD.h"
#include "platform/db/DataSet.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/Messages.h"

namespace {

// Lock conflict, deadlock and update conflict: another workstation is taking
// a number of the same row; this one tries again once it has committed.
bool numeraConflito(const db::Error& e)
{
    return e.hasCode(335544345) || e.hasCode(335544336) || e.hasCode(335544451);
}

// A station that keeps meeting another's update of the counter tries again
// for this long: on a busy server the holder may be held up for a while.
constexpr qint64 numeraEsperaMaximaMs = 10000;

// The counter and range-end columns of each guide kind (1 to 5).
struct NumeraPar {
    const char* contador;
    const char* fim;
};

std::optional<NumeraPar> numeraParDoTipo(unsigned tipo)
{
    switch (tipo) {
    case 1: return NumeraPar{"CONSULTA", "FIM_CONSULTA"};
    case 2: return NumeraPar{"SADT", "FIM_SADT"};
    case 3: return NumeraPar{"INTERNACAO", "FIM_INTERNACAO"};
    case 4: return NumeraPar{"SOLICITA_INTER", "FIM_SOLICITA_INTER"};
    case 5: return NumeraPar{"HONO_INDIVIDUAL", "FIM_HONO_INDIVIDUAL"};
    default: return std::nullopt;
    }
}

// The insurer's ranges as read before drawing.
struct NumeraLinha {
    int indice = 0;
    QVariantMap valores;
    // A column missing from the map counts as null too. Null means the insurer does not use that
    // counter, which numeratiss takes as the cue to look for another way of numbering.
    bool tem(const char* coluna) const { return !valores.value(QLatin1String(coluna)).isNull(); }
    qlonglong v(const char* coluna) const { return valores.value(QLatin1String(coluna)).toLongLong(); }
};

std::optional<NumeraLinha> numeraLeLinha(int convenio)
{
    db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
    q.setSql(QStringList{QStringLiteral("SELECT INDICE, CONSULTA, SADT, INTERNACAO, SOLICITA_INTER, HONO_INDIVIDUAL, FIM_CONSULTA, "
                                        "FIM_SADT, FIM_INTERNACAO, FIM_SOLICITA_INTER, FIM_HONO_INDIVIDUAL"),
                         QStringLiteral("FROM NUMERAGUIA"), QStringLiteral("WHERE CONVENIO = :CONVENIO")});
    q.setParam(QStringLiteral("CONVENIO"), convenio);
    q.open();
    if (q.isEmpty()) return std::nullopt;
    NumeraLinha l;
    // Copied into a map by column name so that the query can be closed at once. INDICE, not the
    // insurer code, is the key by which the counter is raised later.
    for (const QString& nome : q.fieldNames()) l.valores.insert(nome, q.fieldByName(nome)->value());
    l.indice = l.v("INDICE");
    q.close();
    return l;
}

const QList<int>& numeraTiposConvenio()
{
    static const QList<int> tipos{2, 3, 4, 5, 6, 7, 9, 12, 13, 15, 18, 20, 21, 22, 24, 27, 33};
    return tipos;
}

// A prefix parameter counts when it is not empty and reads as a whole number
// above 0; a text that is no number stops the numbering with its message.
qlonglong numeraPrefixo(const QString& nome)
{
    // Callers test the result for being above 0 but put the parameter's text into the guide, so
    // leading zeros survive: 0012 counts as 12 and is written as 0012.
    const QString valor = LeParametro(nome).trimmed();
    if (valor.isEmpty()) return 0;
    bool ok = false;
    const qlonglong n = valor.toLongLong(&ok);
    if (!ok) regra::recusa(ui::MsgKind::Error, QStringLiteral("'%1' não é um valor inteiro válido").arg(valor));
    return n;
}

// The attendance and its insurer as numeratiss sees them.
struct NumeraContexto {
    int codigo = 0;
    int tipoConvenio = 0;
    int tipoAtendimento = 0;
    NumeraLinha linha;
};

// Opens the insurers if needed and searches only when another insurer is current. The reads of
// FROMCONVENIO and ABRAMGE depend on this position.
void numeraPosicionaConvenio(TDados& d, int convenio)
{
    if (!DadosConvenios()->Convenio->active()) DadosConvenios()->Convenio->open();
    if (regra::inteiro(DadosConvenios()->Convenio, "CONVENIO") != convenio) DadosConvenios()->Convenio->locate(QStringLiteral("CONVENIO"), {convenio});
}

// Steps before anything is drawn; nullopt when numeratiss does nothing.
std::optional<NumeraContexto> numeraPrepara(unsigned tipo)
{
    TDados& d = *Dados();
    db::Query* c = DadosAtendimento()->CPS1;
    if (!c->active() || c->isEmpty()) return std::nullopt;
    NumeraContexto ctx;
    ctx.codigo = regra::inteiro(c, "CODIGOCPS");
    // An attendance without a code, or with a nonzero FATURA, is not numbered.
    if (ctx.codigo == 0 || regra::num(c, "FATURA") != 0) return std::nullopt;
    numeraPosicionaConvenio(d, regra::inteiro(c, "CONVENIO"));
    ctx.tipoConvenio = regra::inteiro(DadosConvenios()->Convenio, "FROMCONVENIO");
    ctx.tipoAtendimento = regra::inteiro(c, "CODIGOPLA");
    // An attendance that already has a guide keeps it, so calling numeratiss twice does not spend
    // a second number. The exception needs kind 3, 4 or 5, insurer type 4, 6 or 7, and a current
    // INTER2 part whose own guide is blank.
    if (!regra::tx(c, "A_GUIA").trimmed().isEmpty()) {
        // Only an admission part without its own guide gets a number of its own.
        const bool renumera = (tipo == 3 || tipo == 4 || tipo == 5) &&
                              (ctx.tipoConvenio == 4 || ctx.tipoConvenio == 6 || ctx.tipoConvenio == 7) &&
                              regra::txAberto(DadosInternacao()->Inter2, "A_GUIA").trimmed().isEmpty();
        if (!renumera) return std::nullopt;
    }
    if (!numeraTiposConvenio().contains(ctx.tipoConvenio)) return std::nullopt;
    const std::optional<NumeraLinha> linha = numeraLeLinha(regra::inteiro(c, "CONVENIO"));
    if (!linha) return std::nullopt;
    ctx.linha = *linha;
    return ctx;
}

// Remaining numbers of the kind's range; nullopt when either end is unset.
std::optional<qlonglong> numeraRestam(const NumeraContexto& ctx, unsigned tipo)
{
    const std::optional<NumeraPar> par = numeraParDoTipo(tipo);
    if (!par || !ctx.linha.tem(par->contador) || !ctx.linha.tem(par->fim)) return std::nullopt;
    // The counter holds the last number given out, so the difference is what is left: a counter at
    // 100 with an end of 120 leaves 20, the next being 101.
    return ctx.linha.v(par->fim) - ctx.linha.v(par->contador);
}

// Governs both the warnings in numeratiss and the answer of numeratissRecusaria, so the two agree
// on whether an exhausted range matters.
bool numeraAvisos() { return LeParametro(QStringLiteral("avisoguiatiss")) == QLatin1String("S"); }

// Writes the attendance's guide number.
void numeraGravaGuia(int codigo, const QString& guia)
{
    db::Query u(SGBD()->Fatura, SGBD()->TransFatura);
    u.setSql(QStringLiteral("UPDATE CPS1 SET A_GUIA = :GUIA WHERE CODIGOCPS = :CODIGOCPS"));
    u.setParam(QStringLiteral("GUIA"), guia);
    u.setParam(QStringLiteral("CODIGOCPS"), codigo);
    u.execSQL();
    SGBD()->TransFatura->commitRetaining();
    db::DataSet* c = DadosAtendimento()->CPS1;
    // Reread only while browsing, so an edit in progress on the attendance is not disturbed.
    if (c->state() == db::State::Browse) c->refresh();
}

// Writes the guide number of every account part of the admission.
void numeraGravaGuiaPartes(int codigo, const QString& guia)
{
    db::Query u(SGBD()->Fatura, SGBD()->TransFatura);
    u.setSql(QStringLiteral("UPDATE INTER2 SET A_GUIA = :GUIA WHERE CODIGOINT = :CODIGOINT"));
    u.setParam(QStringLiteral("GUIA"), guia);
    u.setParam(QStringLiteral("CODIGOINT"), codigo);
    u.execSQL();
    SGBD()->TransFatura->commitRetaining();
    db::DataSet* partes = DadosInternacao()->Inter2;
    if (partes->active() && partes->state() == db::State::Browse) {
        // Closing loses the position, so it is kept in a bookmark and the user stays on the same
        // part.
        const db::Bookmark marca = partes->bookmark();
        partes->close();
        partes->open();
        partes->gotoBookmark(marca);
    }
}

// Takes a number without writing a guide, for admissions, where the place and form of the guide
// are settled afterwards. The number is committed by the time this returns.
qlonglong numeraToma(const NumeraContexto& ctx, const char* coluna)
{
    return TomaNumeroGuia(*SGBD()->Fatura, ctx.linha.indice, QLatin1String(coluna));
}

// Takes the next number of the counter and writes the attendance's guide in
// one transaction: when the attendance's row cannot be written (another
// workstation holds it) nothing is committed and no number is spent.
void numeraTomaEGrava(const NumeraContexto& ctx, const char* coluna, const std::function<QString(qlonglong)>& texto)
{
    try {
        TomaNumeroEGravaGuia(*SGBD()->Fatura, ctx.linha.indice, QLatin1String(coluna), ctx.codigo, texto);
    } catch (const db::Error& e) {
        // A conflict arrives here only after the retries have run out, and is turned into a
        // message asking to try again; other database errors pass through unchanged.
        if (!numeraConflito(e)) throw;
        regra::recusa(ui::MsgKind::Error, QStringLiteral("O atendimento está sendo alterado em outra estação e a guia não foi "
                                                         "numerada.\rTente novamente em instantes."));
    }
    db::DataSet* c = DadosAtendimento()->CPS1;
    if (c->state() == db::State::Browse) c->refresh();
}

QString numeraZeros(qlonglong v, int largura) { return core::PreencheZerosInteiro(v, largura); }

// The number text of a consultation or SP/SADT guide by insurer type.
QString numeraTextoGuia(int tipoConvenio, qlonglong proximo)
{
    // The width depends on the insurer type: number 57 becomes 000000057 for type 2 and 00000057
    // for type 6. Type 33 with the prefix 12 gives 1200000057; without a prefix it falls through
    // to the plain 57.
    if (tipoConvenio == 2 || tipoConvenio == 18 || tipoConvenio == 20) return numeraZeros(proximo, 9);
    if (tipoConvenio == 6) return numeraZeros(proximo, 8);
    if (tipoConvenio == 33) {
        if (const qlonglong prefixo = numeraPrefixo(QStringLiteral("NumeraGuiaASSEFAZ")); prefixo > 0)
            return LeParametro(QStringLiteral("NumeraGuiaASSEFAZ")).trimmed() + numeraZeros(proximo, 8);
    }
    return QString::number(proximo);
}

bool numeraUnimed(int tipoConvenio) { return tipoConvenio == 3 || tipoConvenio == 27; }

}  // namespace

qlonglong TomaNumeroGuia(db::Database& bd, int indice, const QString& coluna)
{
    // With no text function the shared routine skips the write to CPS1, so the attendance code 0
    // is never used.
    return TomaNumeroEGravaGuia(bd, indice, coluna, 0, nullptr);
}

// Raises the counter first and reads it afterwards in the same transaction. The update locks the
// row, so two stations cannot get the same number: a counter at 41 becomes 42 and 42 is returned.
// An empty `texto` means the number is taken without writing a guide. The column name goes into
// the SQL as text, so it must come from the fixed names in the code.
qlonglong TomaNumeroEGravaGuia(db::Database& bd, int indice, const QString& coluna, qlonglong atendimento,
                               const std::function<QString(qlonglong)>& texto)
{
    QElapsedTimer espera;
    espera.start();
    for (;;) {
        // A new transaction for each attempt, so a retry sees what the other station has committed
        // in the meantime.
        db::Transaction tr(&bd);
        try {
            db::Query u(&bd, &tr);
            u.setSql(QStringLiteral("UPDATE NUMERAGUIA SET %1 = %1 + 1 WHERE INDICE = :INDICE AND %1 IS NOT NULL").arg(coluna));
            u.setParam(QStringLiteral("INDICE"), indice);
            // No row changed means that the INDICE does not exist or that the counter is null; -1
            // tells the caller that no number was taken.
            if (u.execSQL() != 1) {
                tr.rollback();
                return -1;
            }
            db::Query q(&bd, &tr);
            q.setSql(QStringLiteral("SELECT %1 FROM NUMERAGUIA WHERE INDICE = :INDICE").arg(coluna));
            q.setParam(QStringLiteral("INDICE"), indice);
            q.open();
            const qlonglong numero = q.field(0)->value().toLongLong();
            q.close();
            if (texto) {
                db::Query g(&bd, &tr);
                g.setSql(QStringLiteral("UPDATE CPS1 SET A_GUIA = :GUIA WHERE CODIGOCPS = :CODIGOCPS"));
                // The text is built inside the transaction, so an error raised there, such as a
                // prefix that is no number, rolls the counter back as well.
                g.setParam(QStringLiteral("GUIA"), texto(numero));
                g.setParam(QStringLiteral("CODIGOCPS"), atendimento);
                g.execSQL();
            }
            tr.commit();
            return numero;
        } catch (const db::Error& e) {
            if (tr.inTransaction()) tr.rollback();
            // A conflict is tried again after a short pause until ten seconds have passed since
            // the first attempt; other errors are thrown on at once.
            if (!numeraConflito(e) || espera.elapsed() >= numeraEsperaMaximaMs) throw;
            QThread::msleep(2);
        } catch (...) {
            if (tr.inTransaction()) tr.rollback();
            throw;
        }
    }
}

// Stamps the user on a guide not yet marked as printed and tells whether this call did it. The
// condition sits in the update itself, so of two calls for the same attendance just the first
// finds the row. `vazioConta` lets a null or blank IMPRESSO count as not printed, next to N. The
// transaction is the caller's, who has to commit it.
bool MarcaGuiaImpressa(db::Database& bd, db::Transaction& tr, qlonglong atendimento, int usuario, bool vazioConta)
{
    db::Query u(&bd, &tr);
    u.setSql(vazioConta ? QStringLiteral("UPDATE CPS1 SET IMPRESSO = :U WHERE CODIGOCPS = :C AND (IMPRESSO = 'N' OR IMPRESSO IS NULL OR "
                                         "TRIM(IMPRESSO) = '')")
                        : QStringLiteral("UPDATE CPS1 SET IMPRESSO = :U WHERE CODIGOCPS = :C AND IMPRESSO = 'N'"));
    u.setParam(QStringLiteral("U"), QString::number(usuario));
    u.setParam(QStringLiteral("C"), atendimento);
    try {
        return u.execSQL() == 1;
    } catch (const db::Error& e) {
        // Another workstation is stamping the same attendance: its stamp stays.
        if (numeraConflito(e)) return false;
        throw;
    }
}

// Tells beforehand whether numeratiss would stop at an exhausted range, without drawing a number
// or showing that message. It runs the same preparation, so it may open Convenio and move it to
// the attendance's insurer.
bool numeratissRecusaria(unsigned tipo)
{
    if (!numeraAvisos()) return false;
    const std::optional<NumeraContexto> ctx = numeraPrepara(tipo);
    if (!ctx) return false;
    const std::optional<qlonglong> restam = numeraRestam(*ctx, tipo);
    return restam && *restam == 0;
}

// Picks the counter and the form of the guide from the kind, the insurer type and the counters
// that are set. The order of the tests matters: insurer type 15 is settled before the kind is
// looked at, and within a kind the counters come before the numbers built from the attendance
// code.
void numeratiss(unsigned tipo)
{
    const std::optional<NumeraContexto> preparado = numeraPrepara(tipo);
    if (!preparado) return;
    const NumeraContexto& ctx = *preparado;
    const NumeraLinha& l = ctx.linha;

    if (numeraAvisos()) {
        // From 20 down to 1 left, the user is warned and the numbering goes on; at 0 it stops
        // before anything is drawn. A range with an unset counter or end is not checked.
        if (const std::optional<qlonglong> restam = numeraRestam(ctx, tipo)) {
            if (*restam >= 1 && *restam <= 20)
                ui::warning(QStringLiteral("Numeração de Guias chegando ao final \rRestam ") + QString::number(*restam) +
                            QStringLiteral(" guia(s). "));
            else if (*restam == 0)
                regra::recusa(ui::MsgKind::Error, QStringLiteral("Numeração Zerada Favor Solicitar junto ao convênio"));
        }
    }

    const int tc = ctx.tipoConvenio;
    const int codigo = ctx.codigo;
    // This insurer type draws from CONSULTA whatever the kind. The guide is the insurer's ABRAMGE
    // number in five places and the drawn number in seven: 123 and 45 give 001230000045.
    if (tc == 15) {
        if (!l.tem("CONSULTA")) return;
        const QString abramge = regra::txAberto(DadosConvenios()->Convenio, "ABRAMGE").trimmed();
        bool ok = false;
        // Checked before the draw, so an ABRAMGE that is no number stops the numbering with the
        // counter untouched.
        const qlonglong codigoOperadora = abramge.toLongLong(&ok);
        if (!ok) regra::recusa(ui::MsgKind::Error, QStringLiteral("'%1' não é um valor inteiro válido").arg(abramge));
        numeraTomaEGrava(ctx, "CONSULTA", [&](qlonglong proximo) { return numeraZeros(codigoOperadora, 5) + numeraZeros(proximo, 7); });
        return;
    }

    // No counter is involved here: the prefix is followed by the attendance's own code in seven
    // places, so the guide is unique as long as the code is.
    const auto unimedPorAtendimento = [&](const QString& parametro) {
        return LeParametro(parametro).trimmed() + numeraZeros(codigo, 7);
    };

    switch (tipo) {
    case 1:
        if (l.tem("CONSULTA")) {
            numeraTomaEGrava(ctx, "CONSULTA", [tc](qlonglong proximo) { return numeraTextoGuia(tc, proximo); });
        } else if (numeraUnimed(tc) && numeraPrefixo(QStringLiteral("NumeraGuiaUnimed")) > 0) {
            numeraGravaGuia(codigo, unimedPorAtendimento(QStringLiteral("NumeraGuiaUnimed")));
        }
        return;
    case 2:
        if (l.tem("SADT")) {
            numeraTomaEGrava(ctx, "SADT", [tc](qlonglong proximo) { return numeraTextoGuia(tc, proximo); });
        } else if (l.tem("CONSULTA")) {
            numeraTomaEGrava(ctx, "CONSULTA", [](qlonglong proximo) { return QString::number(proximo); });
        } else if (numeraUnimed(tc) && numeraPrefixo(QStringLiteral("NumeraGuiaUnimed")) > 0) {
            numeraGravaGuia(codigo, unimedPorAtendimento(QStringLiteral("NumeraGuiaUnimed")));
        }
        return;
    case 3:
        if (l.tem("INTERNACAO")) {
            const qlonglong proximo = numeraToma(ctx, "INTERNACAO");
            // For this attendance type, insurer types 4, 6 and 7, and 33 with a prefix, get the
            // guide on the INTER2 parts and CPS1 is not written. The remaining cases reach the
            // plain number on CPS1 below.
            if (ctx.tipoAtendimento == 3) {
                if (tc == 6) return numeraGravaGuiaPartes(codigo, numeraZeros(proximo, 8));
                if (tc == 4 || tc == 7) return numeraGravaGuiaPartes(codigo, QString::number(proximo));
                if (tc == 33 && numeraPrefixo(QStringLiteral("NumeraGuiaASSEFAZ")) > 0)
                    return numeraGravaGuiaPartes(codigo, LeParametro(QStringLiteral("NumeraGuiaASSEFAZ")).trimmed() +
                                                             numeraZeros(proximo, 8));
            }
            numeraGravaGuia(codigo, QString::number(proximo));
        } else if (tc == 3 || (tc == 27 && ctx.tipoAtendimento == 3 && numeraPrefixo(QStringLiteral("NumeraGuiaIntUnimed")) > 0)) {
            // Insurer type 3 takes the prefix as it stands, also when empty.
            numeraGravaGuia(codigo, unimedPorAtendimento(QStringLiteral("NumeraGuiaIntUnimed")));
        }
        return;
    case 5:
        // Without this counter the kind stays unnumbered; there is no fallback to another one.
        if (l.tem("HONO_INDIVIDUAL")) numeraTomaEGrava(ctx, "HONO_INDIVIDUAL", [](qlonglong proximo) { return QString::number(proximo); });
        return;
    default:
        // Kind 4 and unknown kinds end up here. An insurer with an admission or SADT counter gets
        // nothing; otherwise CONSULTA is drawn, and failing that the attendance code itself
        // becomes the guide.
        if (l.tem("INTERNACAO") || l.tem("SADT")) return;
        if (l.tem("CONSULTA"))
            numeraTomaEGrava(ctx, "CONSULTA", [](qlonglong proximo) { return QString::number(proximo); });
        else
            numeraGravaGuia(codigo, QString::number(codigo));
        return;
    }
}
