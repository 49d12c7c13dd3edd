/*
 * Keeps the account's visit charges in step with the evolutions that cause them. AtualizaVisitas
 * reads the claims an evolution holds, works out through CasosDaEvolucao what it should cause now,
 * keeps the matches, adds what is new and finally releases the rest. A claim in VISITA_COBRADA
 * stands for one attendance, professional, day, account and procedure, and may be held by several
 * evolutions through VISITA_EVOLUCAO, so the visit is charged once. The account line goes when its
 * last holder lets go, unless it was already there or its part is closed. The SQL here runs on the
 * caller's transaction and is not committed here.
 */
#include "inpatient_record/CobrancaVisita.h"

#include <QtCore/QDateTime>
#include <QtCore/QHash>
#include <QtCore/QStringList>
#include <QtCore/QTime>
#include <QtCore/QVariant>

#include "data/Parametros.h"
#include "inpatient_record/CobrancaProcedimento.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"

namespace visita {

// Decides from the four codes alone, without touching the database, and returns no case, one or
// two. Type "2" on attendance kind "7" with company type "1" gives two: the hospital visit and the
// physician's consultation.
QList<Caso> CasosDaEvolucao(const QString& tipo, const QString& tipoMed, const QString& tipoAtendimento,
                            const QString& tipoEmpresa)
{
    QList<Caso> casos;
    const QString kind = tipoAtendimento.trimmed();
    const bool tipo7 = kind == QLatin1String("7");
    if (tipo == QLatin1String("2") || tipo == QLatin1String("M")) {
        // Evolução Médica (TIPOMED empty or 0) and Especialista (2); the duty physician's page (1) is no visit.
        const QString m = tipoMed.trimmed();
        const bool paginaVisita = tipo == QLatin1String("2") && (m.isEmpty() || m == QLatin1String("0") || m == QLatin1String("2"));
        // These are text comparisons: "7" is above "2", but "10" would not be, and an empty kind
        // fails. An empty company type sorts below "3", so an attendance without a company passes.
        if (paginaVisita && kind > QLatin1String("2") && tipoEmpresa.trimmed() < QLatin1String("3"))
            casos.append({QStringLiteral("VisitaHospitalar"), true, false, QStringLiteral("Erro na Cobrança da Visita Hospitalar")});
        // This does not look at TIPOMED, so type "M" and the duty physician's page also cause a
        // consultation when the attendance is of kind 7.
        if (tipo7) casos.append({QStringLiteral("ConsultaMedico"), false, false, QStringLiteral("Erro na Cobrança do Profissional Médico")});
        return casos;
    }
    // The other professions are charged only on attendances of kind 7, and by the insurer
    // parameter named in each case.
    if (!tipo7) return casos;
    if (tipo == QLatin1String("1"))
        casos.append({QStringLiteral("Codvisitaenf"), false, true, QStringLiteral("Erro na Cobrança Consulta Enfermagem, codigo:")});
    else if (tipo == QLatin1String("5"))
        casos.append({QStringLiteral("ConsultaSS"), false, true, QStringLiteral("Erro na Cobrança Serviço Social")});
    else if (tipo == QLatin1String("O"))
        casos.append({QStringLiteral("ConsultaOdonto"), false, true, QStringLiteral("Erro na Cobrança Odontologia")});
    else if (tipo == QLatin1String("8"))
        casos.append({QStringLiteral("codvisitafono"), false, true, QStringLiteral("Erro na Cobrança Fonoaudiologia")});
    else if (tipo == QLatin1String("6"))
        casos.append({QStringLiteral("ConsultaPsicologia"), false, true, QStringLiteral("Erro na Cobrança Psicologia")});
    else if (tipo == QLatin1String("9"))
        casos.append({QStringLiteral("ConsultaFarmacia"), false, true, QStringLiteral("Erro na Cobrança Farmacia")});
    else if (tipo == QLatin1String("3"))
        casos.append({QStringLiteral("ConsultaNutricao"), false, true, QStringLiteral("Erro na Cobrança Nutrição")});
    return casos;
}

// Fits PrecoDaLinha to the argument order that lancaItem uses when it calls a Precificador. It
// works on the shared datasets, so calling it moves their current rows.
QVariantMap PrecoPelaConta(const Caso& caso, double cps, int inter2no, int profissional, const QDateTime& quando, const QString& valor)
{
    return cobrancaproc::PrecoDaLinha(static_cast<int>(cps), caso.internacao, inter2no, valor, quando, profissional);
}

// "0301010072" gives group "03" and code "01010072". Characters after the tenth are dropped, and a
// value of two characters or fewer leaves the code empty.
CodigoConta PartesCodigo(const QString& valor)
{
    const QString v = valor.trimmed();
    return {v.left(2), v.mid(2, 8)};
}

namespace {

namespace vis = visita;

struct Evolucao {
    double cps = 0;
    QString tipo, tipoMed;
    QDateTime quando;
};

struct Atendimento {
    QString tipo;
    int convenio = 0;
};

// Takes the next number of a Firebird generator. Generators stand outside transactions, so a
// number taken by work that is rolled back is not given again and gaps are normal. The name goes
// into the SQL as text and must come from the program.
int proximo(db::Database* b, db::Transaction* tr, const char* gerador)
{
    db::Query q(b, tr);
    q.setSql(QStringLiteral("SELECT GEN_ID(%1, 1) AS N FROM RDB$DATABASE").arg(QLatin1String(gerador)));
    q.open();
    return q.fieldByName(QLatin1String("N"))->asInteger();
}

// Joins the five parts that identify a claim, for example 123|45|2024-03-05|I|0301010072. Stored
// and newly worked out claims are compared by this text, so both must be built here; trimming
// keeps column padding from making equal codes differ.
QString chaveVisita(double cps, int profissional, const QDate& dia, const QString& conta, const QString& codigo)
{
    return QStringLiteral("%1|%2|%3|%4|%5")
        .arg(static_cast<qint64>(cps))
        .arg(profissional)
        .arg(dia.toString(Qt::ISODate), conta.trimmed(), codigo.trimmed());
}

// The claims the evolution holds, by the key of each (attendance,
// professional, day, account, procedure).
QHash<QString, int> presasDaEvolucao(db::Database* b, db::Transaction* tr, int evolucao)
{
    db::Query presas(b, tr);
    presas.setSql(QStringLiteral("SELECT V.INDICE, V.CODIGOCPS, V.PROFISSIONAL, V.DIA, V.CONTA, V.CODIGOAMB FROM VISITA_EVOLUCAO E "
                                 "INNER JOIN VISITA_COBRADA V ON (V.INDICE = E.VISITA) WHERE E.EVOLUCAO = :E"));
    presas.setParam(QStringLiteral("E"), evolucao);
    presas.open();
    // Maps the key to the claim's INDICE, which lets AtualizaVisitas strike off what is still
    // wanted and be left with just the claims to release.
    QHash<QString, int> out;
    for (; !presas.eof(); presas.next())
        out.insert(chaveVisita(presas.fieldByName(QLatin1String("CODIGOCPS"))->asFloat(), presas.fieldByName(QLatin1String("PROFISSIONAL"))->asInteger(),
                               presas.fieldByName(QLatin1String("DIA"))->asDateTime().date(), presas.fieldByName(QLatin1String("CONTA"))->asString(),
                               presas.fieldByName(QLatin1String("CODIGOAMB"))->asString()),
                   presas.fieldByName(QLatin1String("INDICE"))->asInteger());
    return out;
}

// Drops the evolution's hold of a claim; a claim nobody holds any more
// leaves the account with the item it wrote. A line of an account part
// already closed, sent or billed stays, and its claim with it: the closed
// part is not changed behind its back, and the visit it bills is still
// that day's.
void soltaVisita(db::Database* b, db::Transaction* tr, int evolucao, int v)
{
    // The hold is deleted before the count below, so that the count sees only the other
    // evolutions.
    db::Query apaga(b, tr);
    apaga.setSql(QStringLiteral("DELETE FROM VISITA_EVOLUCAO WHERE EVOLUCAO = :E AND VISITA = :V"));
    apaga.setParam(QStringLiteral("E"), evolucao);
    apaga.setParam(QStringLiteral("V"), v);
    apaga.execSQL();
    db::Query resta(b, tr);
    resta.setSql(QStringLiteral("SELECT COUNT(*) AS N FROM VISITA_EVOLUCAO WHERE VISITA = :V"));
    resta.setParam(QStringLiteral("V"), v);
    resta.open();
    // Another evolution of the same day still causes this visit, so the claim and its account line
    // stay.
    if (resta.fieldByName(QLatin1String("N"))->asInteger() > 0) return;
    db::Query claim(b, tr);
    claim.setSql(QStringLiteral("SELECT CONTA, ITEM FROM VISITA_COBRADA WHERE INDICE = :V"));
    claim.setParam(QStringLiteral("V"), v);
    claim.open();
    if (claim.isEmpty()) return;
    const QString conta = claim.fieldByName(QLatin1String("CONTA"))->asString();
    const db::Field* item = claim.fieldByName(QLatin1String("ITEM"));
    // ITEM is null when the line was already in the account before the claim was made. Such a line
    // is not this code's to delete, and only the claim goes.
    if (!item->isNull()) {
        if (conta == QLatin1String("I")) {
            db::Query fechada(b, tr);
            // One of the three dates being filled is enough to count the part as closed. The
            // method then returns with the claim in place but without this evolution's hold, and a
            // later evolution with the same key can take it up again.
            fechada.setSql(QStringLiteral("SELECT COUNT(*) AS N FROM INTER3 L INNER JOIN INTER2 P ON (P.CODIGOINT = L.CODIGOINT "
                                          "AND P.TRATAMENTO = L.TRATAMENTO) WHERE L.INTER3NO = :I "
                                          "AND (P.A_DATAFIM IS NOT NULL OR P.A_ENVIO IS NOT NULL OR P.A_DATADIA IS NOT NULL)"));
            fechada.setParam(QStringLiteral("I"), item->asInteger());
            fechada.open();
            if (fechada.fieldByName(QLatin1String("N"))->asInteger() > 0) return;
        }
        db::Query tira(b, tr);
        // Inpatient and outpatient lines live in different tables with separate numbering, so the
        // claim's CONTA must choose the table before ITEM means anything.
        tira.setSql(conta == QLatin1String("I") ? QStringLiteral("DELETE FROM INTER3 WHERE INTER3NO = :I")
                                                : QStringLiteral("DELETE FROM CPS2 WHERE INDICE = :I"));
        tira.setParam(QStringLiteral("I"), item->asInteger());
        tira.execSQL();
    }
    db::Query fim(b, tr);
    fim.setSql(QStringLiteral("DELETE FROM VISITA_COBRADA WHERE INDICE = :V"));
    fim.setParam(QStringLiteral("V"), v);
    fim.execSQL();
}

// The account item already there (made by hand or before the claims existed).
bool itemNaConta(db::Database* b, db::Transaction* tr, const vis::Caso& c, double cps, int prof, const QDate& dia,
                 const QString& valor)
{
    // Looks for the same professional, attendance, day and procedure, whatever the hour. The
    // inpatient account compares the whole code and the outpatient one its two parts, just as
    // lancaItem writes them.
    db::Query q(b, tr);
    if (c.internacao) {
        q.setSql(QStringLiteral("SELECT FIRST 1 INTER3NO FROM INTER3 WHERE A_MEDICOS = :P AND CODIGOINT = :C AND A_DATA = :D "
                                "AND CODIGOAMB = :A"));
        q.setParam(QStringLiteral("A"), valor.trimmed());
    } else {
        const vis::CodigoConta cc = vis::PartesCodigo(valor);
        q.setSql(QStringLiteral("SELECT FIRST 1 INDICE FROM CPS2 WHERE A_MEDICOS = :P AND CODIGOCPS2 = :C "
                                "AND CAST(DATA AS DATE) = :D AND GRUPOSUS = :G AND CODIGOAMB = :A"));
        q.setParam(QStringLiteral("G"), cc.grupoSus);
        q.setParam(QStringLiteral("A"), cc.codigoAmb);
    }
    q.setParam(QStringLiteral("P"), prof);
    q.setParam(QStringLiteral("C"), static_cast<qint64>(cps));
    q.setParam(QStringLiteral("D"), dia);
    q.open();
    return !q.isEmpty();
}

// Writes the item; its key, 0 when there is no open account part.
// The statement's column list and values of the priced columns (names of the program's own lists).
void lancaPrecos(db::Query& ins, const QString& tabela, const QString& colunas, const QString& valores, const QVariantMap& precos)
{
    // Extends both lists in the map's order, so columns and values stay paired: a VALOR entry adds
    // ", VALOR" to one and ", :P_VALOR" to the other. The P_ prefix keeps these parameters apart
    // from the fixed ones such as :P and :A, which the caller sets afterwards.
    QString c = colunas, v = valores;
    for (auto it = precos.cbegin(); it != precos.cend(); ++it) {
        c += QStringLiteral(", ") + it.key();
        v += QStringLiteral(", :P_") + it.key();
    }
    ins.setSql(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(tabela, c, v));
    for (auto it = precos.cbegin(); it != precos.cend(); ++it) ins.setParam(QStringLiteral("P_") + it.key(), it.value());
}

// Does not look for an existing line itself, so the caller asks itemNaConta first. An empty
// Precificador is accepted, and the line is then written without calculated columns.
int lancaItem(db::Database* b, db::Transaction* tr, const vis::Caso& c, double cps, int prof, const QDateTime& quando,
              const QString& valor, const vis::Precificador& preco)
{
    if (c.internacao) {
        db::Query parte(b, tr);
        // Takes the latest part with none of the three closing dates, the reverse of the test in
        // soltaVisita, so a new line does not enter a part that could no longer give it up.
        parte.setSql(QStringLiteral("SELECT FIRST 1 INTER2NO, TRATAMENTO FROM INTER2 WHERE CODIGOINT = :C "
                                    "AND A_DATAFIM IS NULL AND A_ENVIO IS NULL AND A_DATADIA IS NULL "
                                    "ORDER BY A_DATA DESC, A_HORA DESC"));
        parte.setParam(QStringLiteral("C"), static_cast<qint64>(cps));
        parte.open();
        // Returns before pricing and before a number is taken; 0 tells AtualizaVisitas that
        // nothing was written.
        if (parte.isEmpty()) return 0;
        const int tratamento = parte.fieldByName(QLatin1String("TRATAMENTO"))->asInteger();
        // Priced as the part's other lines are, before the line is written.
        const QVariantMap precos = preco ? preco(c, cps, parte.fieldByName(QLatin1String("INTER2NO"))->asInteger(), prof, quando, valor)
                                         : QVariantMap();
        const int chave = proximo(b, tr, "GEN_INTER3");
        db::Query ins(b, tr);
        lancaPrecos(ins, QStringLiteral("INTER3"),
                    QStringLiteral("INTER3NO, CODIGOINT, TRATAMENTO, A_DATA, A_HORA, HORAFINAL, A_MEDICOS, CODIGOAMB, QUANTIDADE"),
                    QStringLiteral(":K, :C, :T, :D, :H, :HF, :P, :A, 1"), precos);
        ins.setParam(QStringLiteral("K"), chave);
        ins.setParam(QStringLiteral("C"), static_cast<qint64>(cps));
        ins.setParam(QStringLiteral("T"), tratamento);
        ins.setParam(QStringLiteral("D"), quando.date());
        ins.setParam(QStringLiteral("H"), quando.time());
        // The end is ten minutes after the start: 14:55 gives 15:05. Unlike :H, the full date and
        // time is passed, so 23:55 ends on the next day.
        ins.setParam(QStringLiteral("HF"), quando.addSecs(600));
        ins.setParam(QStringLiteral("P"), prof);
        ins.setParam(QStringLiteral("A"), valor.trimmed());
        ins.execSQL();
        return chave;
    }
    const vis::CodigoConta cc = vis::PartesCodigo(valor);
    db::Query esp(b, tr);
    esp.setSql(QStringLiteral("SELECT ESPECIAL FROM MEDICOS WHERE A_MEDICOS = :P"));
    esp.setParam(QStringLiteral("P"), prof);
    esp.open();
    const QString especial = esp.isEmpty() ? QString() : esp.fieldByName(QLatin1String("ESPECIAL"))->asString().trimmed();
    // The physician's visit is priced as the account's other items are; the
    // other professions' visits are written at 0.
    QVariantMap precos = !c.valorZero && preco ? preco(c, cps, 0, prof, quando, valor) : QVariantMap();
    // The zero is written explicitly, so the column does not stay null. For these cases the price
    // was not asked for at all, and VALOR is the only entry in the map.
    if (c.valorZero) precos.insert(QStringLiteral("VALOR"), 0.0);
    const int chave = proximo(b, tr, "GEN_CPS2");
    db::Query ins(b, tr);
    lancaPrecos(ins, QStringLiteral("CPS2"), QStringLiteral("INDICE, CODIGOCPS2, GRUPOSUS, CODIGOAMB, DATA, HORA, A_MEDICOS, ESPECIALIDADE, QUANTIDADE"),
                QStringLiteral(":K, :C, :G, :A, :D, :H, :P, :E, 1"), precos);
    ins.setParam(QStringLiteral("K"), chave);
    ins.setParam(QStringLiteral("C"), static_cast<qint64>(cps));
    ins.setParam(QStringLiteral("G"), cc.grupoSus);
    ins.setParam(QStringLiteral("A"), cc.codigoAmb);
    // DATA carries the day at midnight while HORA carries the full moment, as Lanca fills them for
    // the same table.
    ins.setParam(QStringLiteral("D"), QDateTime(quando.date(), QTime(0, 0)));
    ins.setParam(QStringLiteral("H"), quando);
    ins.setParam(QStringLiteral("P"), prof);
    // An empty specialty and "0" both mean none, and are stored as null.
    ins.setParam(QStringLiteral("E"), especial.isEmpty() || especial == QLatin1String("0") ? QVariant() : QVariant(especial));
    ins.execSQL();
    return chave;
}

}  // namespace

// Can be run again after each save: a visit already held is left alone, so saving an evolution
// twice charges it once. With `existe` false the evolution is gone and its holds are simply
// released. An error in a case leaves by exception before the release at the end, so the caller
// must roll back.
Resultado AtualizaVisitas(db::Database* b, db::Transaction* tr, int evolucao, bool existe, int profissional, const Precificador& preco)
{
    Resultado r;
    // What the evolution holds now; whatever it still causes is kept as it
    // is (a price or quantity changed by hand on its line stays), the rest
    // is let go at the end.
    QHash<QString, int> presas = presasDaEvolucao(b, tr, evolucao);
    // Releases whatever is still in the map at the moment of the call: everything on the early
    // exits, only the unmatched claims at the end.
    const auto soltaResto = [&] {
        for (auto it = presas.cbegin(); it != presas.cend(); ++it) soltaVisita(b, tr, evolucao, it.value());
    };
    if (!existe) {
        soltaResto();
        return r;
    }

    Evolucao e;
    int autor = profissional;
    {
        db::Query q(b, tr);
        // The left join keeps the evolution when its author has no user row. The professional
        // passed in is used only when USER1 is null.
        q.setSql(QStringLiteral("SELECT E.CODIGOCPS, E.TIPO, E.TIPOMED, E.DATAHORA, E.USER1, U.MEDICO FROM EVOLUCAOENF E "
                                "LEFT JOIN USUARIOS U ON (U.CODIGO = E.USER1) WHERE E.EVOLUCAO = :E"));
        q.setParam(QStringLiteral("E"), evolucao);
        q.open();
        if (q.isEmpty()) {
            soltaResto();
            return r;
        }
        e.cps = q.fieldByName(QLatin1String("CODIGOCPS"))->asFloat();
        e.tipo = q.fieldByName(QLatin1String("TIPO"))->asString().trimmed();
        e.tipoMed = q.fieldByName(QLatin1String("TIPOMED"))->asString();
        e.quando = q.fieldByName(QLatin1String("DATAHORA"))->asDateTime();
        // The visit is the author's, whoever saves the evolution afterwards.
        if (!q.fieldByName(QLatin1String("USER1"))->isNull()) autor = q.fieldByName(QLatin1String("MEDICO"))->asInteger();
    }
    // Without a date there is no day to charge, so the evolution causes no visit and loses the
    // ones it held.
    if (!e.quando.isValid()) {
        soltaResto();
        return r;
    }
    Atendimento a;
    QString tipoEmpresa;
    {
        db::Query q(b, tr);
        q.setSql(QStringLiteral("SELECT C.CODIGOPLA, C.CONVENIO, E.TIPOEMPRESA FROM CPS1 C LEFT JOIN EMPRESAS E ON (E.CODIGO = C.EMPRESA) "
                                "WHERE C.CODIGOCPS = :C"));
        q.setParam(QStringLiteral("C"), static_cast<qint64>(e.cps));
        q.open();
        if (q.isEmpty()) {
            soltaResto();
            return r;
        }
        a.tipo = q.fieldByName(QLatin1String("CODIGOPLA"))->asString();
        a.convenio = q.fieldByName(QLatin1String("CONVENIO"))->asInteger();
        tipoEmpresa = q.fieldByName(QLatin1String("TIPOEMPRESA"))->asString();
    }
    // Each insurer has its own parameter section: insurer 12 reads from "CONVENIO12".
    const QString sistema = QStringLiteral("CONVENIO") + QString::number(a.convenio);
    for (const Caso& c : CasosDaEvolucao(e.tipo, e.tipoMed, a.tipo, tipoEmpresa)) {
        const QString valor = LeParametroSistema(sistema, c.parametro).trimmed();
        // No code configured means the insurer is not charged for this case. A claim held from
        // before stays in the map and is released at the end.
        if (valor.isEmpty()) continue;
        // A visit cannot be charged without a professional; the flag lets the caller tell the
        // user, and the remaining cases go on.
        if (autor <= 0) {
            r.semProfissional = true;
            continue;
        }
        const QDate dia = e.quando.date();
        const QString conta = c.internacao ? QStringLiteral("I") : QStringLiteral("A");
        // Must equal what is stored in CODIGOAMB of the claim: the whole code for the inpatient
        // account, and for the outpatient one group and code joined again, which cuts it to ten
        // characters.
        const QString chave = c.internacao ? valor : PartesCodigo(valor).grupoSus + PartesCodigo(valor).codigoAmb;
        // Held already: nothing to write again.
        if (presas.remove(chaveVisita(e.cps, autor, dia, conta, chave)) > 0) continue;
        try {
            // The claim of the day: held when it exists, made otherwise. The
            // unique key makes a second workstation wait for, then see, the first.
            db::Query achou(b, tr);
            // Looks for a claim made by another evolution of the same day. If there is one, no
            // line is written and this evolution just joins as a further holder.
            achou.setSql(QStringLiteral("SELECT INDICE FROM VISITA_COBRADA WHERE CODIGOCPS = :C AND PROFISSIONAL = :P "
                                        "AND DIA = :D AND CONTA = :K AND CODIGOAMB = :A"));
            achou.setParam(QStringLiteral("C"), static_cast<qint64>(e.cps));
            achou.setParam(QStringLiteral("P"), autor);
            achou.setParam(QStringLiteral("D"), dia);
            achou.setParam(QStringLiteral("K"), conta);
            achou.setParam(QStringLiteral("A"), chave);
            achou.open();
            int visita = achou.isEmpty() ? 0 : achou.fieldByName(QLatin1String("INDICE"))->asInteger();
            achou.close();
            if (visita == 0) {
                int item = 0;
                // When the line is already in the account `item` stays 0, the claim is stored
                // without an ITEM, and a later release leaves that line alone.
                if (!itemNaConta(b, tr, c, e.cps, autor, dia, valor)) {
                    item = lancaItem(b, tr, c, e.cps, autor, e.quando, valor, preco);
                    if (item == 0) {
                        // No open account part: the user is told the visit is not in the account.
                        r.semParteAberta << dia;
                        // No claim is recorded either, so the next save of the evolution tries
                        // again, when a part may be open.
                        continue;
                    }
                    ++r.lancados;
                }
                visita = proximo(b, tr, "GEN_VISITA_COBRADA");
                db::Query ins(b, tr);
                ins.setSql(QStringLiteral("INSERT INTO VISITA_COBRADA (INDICE, CODIGOCPS, PROFISSIONAL, DIA, CONTA, CODIGOAMB, ITEM) "
                                          "VALUES (:V, :C, :P, :D, :K, :A, :I)"));
                ins.setParam(QStringLiteral("V"), visita);
                ins.setParam(QStringLiteral("C"), static_cast<qint64>(e.cps));
                ins.setParam(QStringLiteral("P"), autor);
                ins.setParam(QStringLiteral("D"), dia);
                ins.setParam(QStringLiteral("K"), conta);
                ins.setParam(QStringLiteral("A"), chave);
                // Null, not 0, marks a line this code did not write; soltaVisita tests for exactly
                // that.
                ins.setParam(QStringLiteral("I"), item ? QVariant(item) : QVariant());
                ins.execSQL();
            }
            db::Query liga(b, tr);
            liga.setSql(QStringLiteral("INSERT INTO VISITA_EVOLUCAO (EVOLUCAO, VISITA) VALUES (:E, :V)"));
            liga.setParam(QStringLiteral("E"), evolucao);
            liga.setParam(QStringLiteral("V"), visita);
            liga.execSQL();
        } catch (const db::Error& erro) {
            QString texto = c.erro;
            // This case's message ends in "codigo:", so the configured code is added to complete
            // it.
            if (c.parametro == QLatin1String("Codvisitaenf")) texto += valor;
            throw db::Error(texto + QStringLiteral("\r\n") + erro.message());
        }
    }
    // What the evolution no longer causes (another day, another case).
    soltaResto();
    return r;
}

// Gives an empty text when no visit was left out, so the caller can test it directly. A day left
// out twice is named once, as in "05/03/2024, 06/03/2024".
QString MensagemSemParteAberta(const Resultado& r)
{
    if (r.semParteAberta.isEmpty()) return {};
    QStringList dias;
    for (const QDate& d : r.semParteAberta) dias << d.toString(QStringLiteral("dd/MM/yyyy"));
    dias.removeDuplicates();
    return QStringLiteral("A visita de %1 não foi lançada: a conta de internação não tem parte aberta.").arg(dias.join(QStringLiteral(", ")));
}

}  // namespace visita
