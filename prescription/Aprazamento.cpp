/*
 * Reads and writes the hourly slots of a prescription's items, which are spread over one table per
 * section. A table of SQL fragments drives one SELECT per section, and their union gives le() rows
 * of a single shape whatever the section. gera() marks slots from a standard schedule and copia()
 * from another prescription. Both read with le(), change a copy of the row and pass the row as
 * read and the copy to grava(). That pair matters: grava() writes only the slots that differ, and
 * only while the database still holds the marks that were read.
 */
#include "prescription/Aprazamento.h"

#include <QtCore/QStringList>
#include <QtCore/QVariant>
#include <utility>

#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"

namespace aprazamento {

namespace {

// One section as SQL fragments that aprazSelectSecao() splices into the statement as plain text,
// so only constants written in this source belong here. A section whose table lacks a column gives
// the word NULL in its place, which keeps the column count equal across the union.
struct SecaoAprazamento {
    // Goes out as the TIPO column and comes back in Linha::tipo, where tabelaDaSecao() matches it
    // again with its exact letter case.
    const char* tipo;
    const char* tabela;
    const char* prescricao;
    // An SQL expression rather than a column name. Each part is wrapped in COALESCE because one
    // NULL operand would make the whole concatenation NULL.
    const char* descricao;
    // Read through aprazIntervaloTexto(), so it may yield either a bare number or a posology text.
    const char* intervalo;
    const char* seNecessario;
    const char* suspensoUsuario;
    const char* justificativa;
    const char* obs;
    const char* obs1;
    const char* pacote;
};

// The sections in the order of the prescription form.
const SecaoAprazamento kSecoesAprazamento[] = {
    {"Medicacao", "NOTAMED2", "A_NOTAMED", "COALESCE(MEDICAMENT, DESCRICAO, '') || COALESCE(' ' || POSOLOGIA, '')", "POSOLOGIA",
     "SENECESSARIO", "SUSPENSO_USER", "SUSPENSO_JUSTIF", "OBS", "OBS1", "A_KITS"},
    {"Solucao", "NOTAMED12", "PRESCRICAO", "COALESCE(SOLUCAO, '') || COALESCE(' ' || APRESENTACAO, '')", "NULL", "NULL", "NULL", "NULL",
     "OBS", "OBS1", "NULL"},
    {"CONTROLE", "NOTAMED4", "PRESCRICAO", "COALESCE(CONTROLE, '')", "INTERVALO", "NULL", "NULL", "NULL", "OBSERVACAO", "OBS1", "NULL"},
    {"MONITORIZACAO", "NOTAMED5", "PRESCRICAO", "COALESCE(MONITORIZACAO, '')", "INTERVALO", "NULL", "NULL", "NULL", "NULL", "OBS1", "NULL"},
    {"FISIOTERAPIA", "NOTAMED6", "PRESCRICAO", "COALESCE(FISIOTERAPIA, '')", "INTERVALO", "NULL", "NULL", "NULL", "OBS", "OBS1", "NULL"},
    {"VENTILACAO", "NOTAMED8", "PRESCRICAO", "COALESCE(TIPO, '') || COALESCE(' ' || ASSISTIDA, '') || COALESCE(' ' || MARCA, '')", "NULL",
     "NULL", "NULL", "NULL", "NULL", "OBS1", "NULL"},
    {"GASES", "NOTAMED9", "PRESCRICAO", "COALESCE(QUANTIDADE, '') || COALESCE(' ' || TIPO, '')", "NULL", "NULL", "NULL", "NULL", "NULL",
     "OBS1", "NULL"},
    {"NEBULIZACAO", "NOTAMED10", "PRESCRICAO", "COALESCE(TIPO, '') || COALESCE(' ' || GAS, '')", "INTERVALO", "NULL", "NULL", "NULL",
     "NULL", "OBS1", "NULL"},
    // An exam reads as its name in the services catalogue (its code when it has none there).
    {"Exames", "NOTAMED3", "A_NOTAMED",
     "COALESCE((SELECT FIRST 1 S.A_NOME FROM SERVICOS S WHERE S.CODIGOSERV = NOTAMED3.CODIGOSERV), CODIGOAMB, '') || "
     "COALESCE(' ' || POSOLOGIA, '')",
     "POSOLOGIA", "NULL", "NULL", "NULL", "OBS", "OBS1", "NULL"},
    {"Outros Itens", "NOTAMED13", "PRESCRICAO", "COALESCE(DESCRICAO, '')", "NULL", "NULL", "NULL", "NULL", "NULL", "OBS1", "NULL"},
};

// Builds one section's SELECT. The order of the columns is a contract with le(), which reads them
// by position: a column added, moved or removed here must be matched there. The casts give a
// column the same type in each section, including those that supply only NULL, as the branches of
// a union need.
QString aprazSelectSecao(const SecaoAprazamento& s, int ordem, bool umaLinha)
{
    QStringList c;
    c << QStringLiteral("SELECT %1 AS ORDEM, CAST('%2' AS VARCHAR(100)) AS TIPO, SEQUENCIA AS INDICE").arg(ordem).arg(QLatin1String(s.tipo));
    c << QStringLiteral("CAST(%1 AS VARCHAR(300)) AS DESCRICAO").arg(QLatin1String(s.descricao));
    // arg() replaces every %1 at once, so slot 3 gives "OK3, QX3, QC3, QY3". le() relies on these
    // four staying together and in this order.
    for (int n = 1; n <= kSlots; ++n) c << QStringLiteral("OK%1, QX%1, QC%1, QY%1").arg(n);
    c << QStringLiteral("CAST(%1 AS VARCHAR(60)) AS INTERVALO").arg(QLatin1String(s.intervalo));
    // The exams are not suspended item by item.
    const bool suspende = qstrcmp(s.tabela, "NOTAMED3") != 0;
    c << QStringLiteral("CAST(%1 AS CHAR(1)) AS SENECESSARIO, CAST(%2 AS CHAR(1)) AS SUSPENSO")
             .arg(QLatin1String(s.seNecessario), suspende ? QStringLiteral("SUSPENSO") : QStringLiteral("NULL"));
    c << QStringLiteral("CAST(%1 AS INTEGER) AS SUSPENSO_USER, CAST(%2 AS TIMESTAMP) AS SUSPENSO_DATA")
             .arg(QLatin1String(s.suspensoUsuario), suspende ? QStringLiteral("SUSPENSO_DATA") : QStringLiteral("NULL"));
    c << QStringLiteral("CAST(%1 AS VARCHAR(300)) AS SUSPENSO_JUSTIF").arg(QLatin1String(s.justificativa));
    c << QStringLiteral("CAST(%1 AS VARCHAR(300)) AS OBS, CAST(%2 AS VARCHAR(300)) AS OBS1").arg(QLatin1String(s.obs), QLatin1String(s.obs1));
    c << QStringLiteral("CAST(%1 AS INTEGER) AS PACOTE").arg(QLatin1String(s.pacote));
    QString sql = c.join(QStringLiteral(", ")) + QStringLiteral(" FROM %1 WHERE %2 = :PRESCRICAO").arg(QLatin1String(s.tabela), QLatin1String(s.prescricao));
    // Adds a second parameter, INDICE, which le() binds only when it asks for a single section.
    if (umaLinha) sql += QStringLiteral(" AND SEQUENCIA = :INDICE");
    return sql;
}

// Another transaction holds the row (no wait) or changed it meanwhile.
bool aprazamentoConflito(const db::Error& e) { return e.hasCode(335544345) || e.hasCode(335544336) || e.hasCode(335544451); }

// Turns the interval column into a number: " 8 " is trimmed and gives 8 directly, while text that
// is not a whole number, the empty one included, goes to intervaloDaPosologia().
int aprazIntervaloTexto(const QString& t)
{
    bool ok = false;
    const int n = t.trimmed().toInt(&ok);
    return ok ? n : intervaloDaPosologia(t);
}

// These three undo what le() does on reading, where NULL becomes an empty text, a zero or an
// untouched date. Without them grava() would store blanks and zeros in unmarked slots, and its
// comparison with the old values would not match a NULL column.
QVariant aprazNuloSeVazio(const QString& s) { return s.isEmpty() ? QVariant() : QVariant(s); }
QVariant aprazNuloSeZero(int n) { return n == 0 ? QVariant() : QVariant(n); }
QVariant aprazNuloSeInvalida(const QDateTime& t) { return t.isValid() ? QVariant(t) : QVariant(); }

// Marks "H" at slot n and continues it at the row's interval; false with
// the refusal when the slot may not change.
QString aprazMarcaSlot(Linha& linha, int n, const Acoes& acoes)
{
    // The caller's own rule is optional and comes first; a text from it ends the attempt before
    // the row is touched.
    if (acoes.recusa) {
        const QString r = acoes.recusa(linha, n);
        if (!r.isEmpty()) return r;
    }
    const QString m = aplica(linha.slots[n - 1], QStringLiteral("H"), acoes.modo, acoes.unicoModo, acoes.atuante, acoes.agora());
    if (!m.isEmpty()) return m;
    // The slots to continue into are worked out once, after slot n already carries its "H". An
    // empty answer from aplica() means the mark was accepted, so the loop goes on; the first
    // refusal stops it and leaves the earlier marks in place.
    for (int k : continuacao(linha.marcas(), n, linha.intervalo, acoes.horasPorSlot, acoes.slots)) {
        if (aplica(linha.slots[k - 1], QStringLiteral("H"), acoes.modo, acoes.unicoModo, acoes.atuante, acoes.agora()).isEmpty()) continue;
        break;
    }
    // Empty text is the success value. A continuation cut short still counts as success, since
    // slot n itself was marked.
    return QString();
}

}  // namespace

// Copies just the marks, in slot order, for the functions that choose slots without needing who or
// when. Slot number n sits at index n - 1, here as in the rest of the code.
Marcas Linha::marcas() const
{
    Marcas m;
    for (int i = 0; i < kSlots; ++i) m[i] = slots[i].ok;
    return m;
}

// Gives an empty text for an unknown section, which grava() takes as a reason to write nothing.
QString tabelaDaSecao(const QString& tipo)
{
    for (const SecaoAprazamento& s : kSecoesAprazamento)
        if (tipo == QLatin1String(s.tipo)) return QLatin1String(s.tabela);
    return QString();
}

namespace {

// An empty tipo joins all the sections; a given one yields that section alone, limited to one row;
// an unknown one yields an empty text.
QString aprazSqlLeitura(const QString& tipo)
{
    QStringList partes;
    int ordem = 0;
    for (const SecaoAprazamento& s : kSecoesAprazamento) {
        // Counted before the filter, so a section keeps its number when read alone: CONTROLE is 3
        // either way.
        ++ordem;
        if (!tipo.isEmpty() && tipo != QLatin1String(s.tipo)) continue;
        partes << aprazSelectSecao(s, ordem, !tipo.isEmpty());
    }
    // Sorts by position, ORDEM and then INDICE, so rows come in form order and by sequence within
    // a section. The line breaks are also where le() splits the statement.
    return partes.isEmpty() ? QString() : partes.join(QStringLiteral("\nUNION ALL\n")) + QStringLiteral("\nORDER BY 1, 3");
}

}  // namespace

QString sqlLeitura()
{
    // Made once: the text of ten sections of sixty columns each costs more
    // to build than the server takes to read a prescription's rows.
    static const QString sql = aprazSqlLeitura(QString());
    return sql;
}

// Reads a whole prescription when tipo is empty, in which case indice is ignored, or else the
// single row indice of that section. Without a transaction from the caller it uses the database's
// default one. An unknown section returns an empty list before any query is made.
QList<Linha> le(db::Database& banco, qint64 prescricao, const QString& tipo, int indice, db::Transaction* tr)
{
    QList<Linha> linhas;
    const QString sql = tipo.isEmpty() ? sqlLeitura() : aprazSqlLeitura(tipo);
    if (sql.isEmpty()) return linhas;
    db::Query q(&banco, tr ? tr : banco.defaultTransaction());
    if (tipo.isEmpty()) {
        // The lines of the whole statement, split once.
        static const QStringList linhasSql = sqlLeitura().split(QLatin1Char('\n'));
        q.setSql(linhasSql);
    } else {
        q.setSql(sql);
    }
    // The name occurs once in each section of the union, and this one call has to serve them all.
    q.setParam(QStringLiteral("PRESCRICAO"), prescricao);
    if (!tipo.isEmpty()) q.setParam(QStringLiteral("INDICE"), indice);
    q.open();
    // The columns are looked up once; each row reads them by pointer.
    // The columns by their place in the statement made above (ORDEM, TIPO,
    // INDICE, DESCRICAO, the four columns of each slot, then the rest): no
    // lookup of sixty names per prescription.
    const auto campo = [&q](int i) { return q.field(i); };
    struct CamposSlot {
        db::Field *ok, *qx, *qc, *qy;
    };
    // Positions count from 0, and ORDEM, TIPO, INDICE and DESCRICAO take 0 to 3. Slot 1 therefore
    // starts at column 4 and slot 3 at 4 + 4 * 2 = 12; the remaining columns follow the last slot.
    constexpr int kPrimeiroSlot = 4, kDepoisSlots = kPrimeiroSlot + 4 * kSlots;
    std::array<CamposSlot, kSlots> cs;
    for (int n = 0; n < kSlots; ++n) {
        const int c = kPrimeiroSlot + 4 * n;
        cs[n] = {campo(c), campo(c + 1), campo(c + 2), campo(c + 3)};
    }
    db::Field* fTipo = campo(1);
    db::Field* fIndice = campo(2);
    db::Field* fDescricao = campo(3);
    db::Field* fIntervalo = campo(kDepoisSlots);
    db::Field* fSeNecessario = campo(kDepoisSlots + 1);
    db::Field* fSuspenso = campo(kDepoisSlots + 2);
    db::Field* fSuspensoUser = campo(kDepoisSlots + 3);
    db::Field* fSuspensoData = campo(kDepoisSlots + 4);
    db::Field* fJustificativa = campo(kDepoisSlots + 5);
    db::Field* fObs = campo(kDepoisSlots + 6);
    db::Field* fObs1 = campo(kDepoisSlots + 7);
    db::Field* fPacote = campo(kDepoisSlots + 8);
    // Each value is decoded once: isNull() and asString() would decode it twice.
    const auto tx = [](db::Field* f) {
        const QVariant v = f->value();
        return v.isNull() ? QString() : v.toString().trimmed();
    };
    // A slot's mark is one of four letters: the rows share one text of each
    // instead of keeping a copy per slot.
    const auto marca = [&tx](db::Field* f) {
        static const QString h = QStringLiteral("H"), sv = QStringLiteral("S"), nv = QStringLiteral("N"), c = QStringLiteral("C");
        const QString t = tx(f);
        // An empty mark or one of several letters is passed on as it was read.
        if (t.size() != 1) return t;
        switch (t.at(0).unicode()) {
        case 'H': return h;
        case 'S': return sv;
        case 'N': return nv;
        case 'C': return c;
        default: return t;
        }
    };
    const auto in = [](db::Field* f) {
        const QVariant v = f->value();
        return v.isNull() ? 0 : v.toInt();
    };
    QString ultimoIntervalo;
    int intervalo = 0;
    for (; !q.eof(); q.next()) {
        Linha l;
        l.indice = in(fIndice);
        l.tipo = tx(fTipo);
        l.descricao = tx(fDescricao);
        for (int n = 0; n < kSlots; ++n) {
            Slot& s = l.slots[n];
            s.ok = marca(cs[n].ok);
            s.qx = in(cs[n].qx);
            s.qc = in(cs[n].qc);
            const QVariant qy = cs[n].qy->value();
            if (!qy.isNull()) s.qy = qy.toDateTime();
        }
        // Most rows of a prescription repeat a few posologies.
        const QString textoIntervalo = tx(fIntervalo);
        // The isEmpty() test forces the conversion on the first row. An empty text there would
        // equal the initial ultimoIntervalo and leave 0 without intervaloDaPosologia() having been
        // asked.
        if (textoIntervalo != ultimoIntervalo || linhas.isEmpty()) {
            ultimoIntervalo = textoIntervalo;
            intervalo = aprazIntervaloTexto(textoIntervalo);
        }
        l.intervalo = intervalo;
        l.seNecessario = tx(fSeNecessario) == QLatin1String("S");
        l.suspenso = tx(fSuspenso) == QLatin1String("S");
        l.suspensoUsuario = in(fSuspensoUser);
        if (const QVariant d = fSuspensoData->value(); !d.isNull()) l.suspensoData = d.toDateTime();
        l.suspensoJustificativa = tx(fJustificativa);
        l.obs = tx(fObs);
        l.obs1 = tx(fObs1);
        l.pacote = in(fPacote);
        linhas.append(std::move(l));
    }
    q.close();
    return linhas;
}

// Saves the differences between the row as read and the new one. True means saved or nothing to
// save; false means an unknown section, a row that no longer matches what was read, or a conflict
// with another transaction. Other database errors are thrown on to the caller.
bool grava(db::Database& banco, const Linha& lida, const Linha& nova)
{
    const QString tabela = tabelaDaSecao(nova.tipo);
    if (tabela.isEmpty()) return false;
    QStringList sets, conds;
    QList<std::pair<QString, QVariant>> params;
    for (int n = 1; n <= kSlots; ++n) {
        const Slot& a = lida.slots[n - 1];
        const Slot& b = nova.slots[n - 1];
        if (a == b) continue;
        sets << QStringLiteral("OK%1 = :OK%1, QX%1 = :QX%1, QC%1 = :QC%1, QY%1 = :QY%1").arg(n);
        // The A parameters carry the marks as read. If slot 3 went from empty to "H", AOK3 is
        // bound as NULL and the row matches only while OK3 is still NULL. A plain = would never
        // match there, because NULL does not equal NULL in SQL.
        conds << QStringLiteral("OK%1 IS NOT DISTINCT FROM :AOK%1 AND QC%1 IS NOT DISTINCT FROM :AQC%1").arg(n);
        params << std::pair{QStringLiteral("OK%1").arg(n), aprazNuloSeVazio(b.ok)} << std::pair{QStringLiteral("QX%1").arg(n), aprazNuloSeZero(b.qx)}
               << std::pair{QStringLiteral("QC%1").arg(n), aprazNuloSeZero(b.qc)} << std::pair{QStringLiteral("QY%1").arg(n), aprazNuloSeInvalida(b.qy)}
               << std::pair{QStringLiteral("AOK%1").arg(n), aprazNuloSeVazio(a.ok)} << std::pair{QStringLiteral("AQC%1").arg(n), aprazNuloSeZero(a.qc)};
    }
    if (lida.obs1 != nova.obs1) {
        sets << QStringLiteral("OBS1 = :OBS1");
        params << std::pair{QStringLiteral("OBS1"), aprazNuloSeVazio(nova.obs1)};
    }
    // Returns before a transaction is opened, and an UPDATE without a SET list would not be valid
    // SQL. Callers that count saved rows must check for changes themselves, as this also answers
    // true.
    if (sets.isEmpty()) return true;
    // A transaction of its own that does not wait: the slot another
    // workstation is saving right now is that workstation's.
    db::Transaction tr(&banco);
    tr.setWait(false);
    tr.start();
    db::Query q(&banco, &tr);
    // conds is empty when OBS1 alone changed, and then no AND may follow the INDICE test.
    q.setSql(QStringLiteral("UPDATE %1 SET %2 WHERE SEQUENCIA = :INDICE").arg(tabela, sets.join(QStringLiteral(", "))) +
             (conds.isEmpty() ? QString() : QStringLiteral(" AND ") + conds.join(QStringLiteral(" AND "))));
    q.setParam(QStringLiteral("INDICE"), nova.indice);
    for (const auto& [nome, valor] : params) q.setParam(nome, valor);
    int alteradas = 0;
    try {
        alteradas = q.execSQL();
    } catch (const db::Error& e) {
        // Rolled back before the error is sorted, so the transaction is closed on both ways out:
        // false for a conflict, a rethrow for the rest.
        tr.rollback();
        if (aprazamentoConflito(e)) return false;
        throw;
    }
    // Zero rows means the row is gone or one of its changed slots no longer holds the mark that
    // was read. Nothing is kept in that case, not even the slots that still matched.
    if (alteradas != 1) {
        tr.rollback();
        return false;
    }
    tr.commit();
    return true;
}

// Looks up the standard hours for a section and posology. When several rows match, the one with
// the lowest INDICE wins; no row at all gives nullopt, which gera() treats as nothing to schedule.
std::optional<std::array<QString, kSlots>> padrao(db::Database& banco, const QString& tipo, const QString& posologia)
{
    db::Query q(&banco, banco.defaultTransaction());
    q.setSql(QStringLiteral("SELECT * FROM HORARIOSPRESC WHERE TIPO = :TIPO AND POSOLOGIA = :POSOLOGIA ORDER BY INDICE"));
    q.setParam(QStringLiteral("TIPO"), tipo);
    q.setParam(QStringLiteral("POSOLOGIA"), posologia);
    q.open();
    if (q.eof()) return std::nullopt;
    std::array<QString, kSlots> h;
    // The number is padded to two digits, so k = 3 reads HORA03 into h[2].
    for (int k = 1; k <= kSlots; ++k) h[k - 1] = q.fieldByName(QStringLiteral("HORA%1").arg(k, 2, 10, QLatin1Char('0')))->asString().trimmed();
    q.close();
    return h;
}

// Marks the standard hours on each active row whose section and posology have a schedule. A
// refused slot is reported and the others still go ahead, unlike in copia(). Each row is saved by
// itself, so rows already written stay written if a later one fails.
Resultado gera(db::Database& banco, qint64 prescricao, int inicio, const Acoes& acoes)
{
    Resultado r;
    for (const Linha& lida : le(banco, prescricao)) {
        if (!secaoComPadrao(lida.tipo) || lida.suspenso) continue;
        const QString pos = posologia(lida.intervalo, lida.descricao);
        if (pos.isEmpty()) continue;
        const std::optional<std::array<QString, kSlots>> horas = padrao(banco, lida.tipo.toUpper(), pos);
        if (!horas) continue;
        const Selecao escolhidos = slotsParaAprazar(lida.marcas(), slotsPadrao(inicio, *horas));
        Linha nova = lida;
        QList<int> aprazados;
        for (int n = 1; n <= kSlots; ++n) {
            // Tests nova rather than lida because an earlier slot's continuation may have filled
            // this one in the meantime. If marking slot 1 also reached slot 5, slot 5 is skipped
            // here instead of being marked twice.
            if (!escolhidos[n - 1] || nova.slots[n - 1].ok == QLatin1String("H")) continue;
            // Works on a copy, so nova only ever takes over attempts that succeeded.
            Linha tentativa = nova;
            if (!aprazMarcaSlot(tentativa, n, acoes).isEmpty()) {
                r.falhas << QStringLiteral("Erro Aprazamento: %1").arg(codigoErroHora(horaPadraoDoSlot(inicio, n)));
                continue;
            }
            nova = tentativa;
            // Holds the slots asked for, not those reached by continuation, as these are the ones
            // reported if the save is refused.
            aprazados << n;
        }
        if (aprazados.isEmpty()) continue;
        if (grava(banco, lida, nova)) {
            ++r.gravadas;
        } else {
            // The row is saved whole or not at all: with three slots marked, a refused save adds
            // three failures and leaves gravadas as it was.
            for (int n : aprazados) r.falhas << QStringLiteral("Erro Aprazamento: %1").arg(codigoErroHora(horaPadraoDoSlot(inicio, n)));
        }
    }
    return r;
}

// Repeats the marks of prescription origem on the rows of prescricao that have the same
// description. Suspended rows and rows without a counterpart are passed over silently. One refused
// slot gives up the whole row, which is reported with its description and the reason.
Resultado copia(db::Database& banco, qint64 prescricao, qint64 origem, const Acoes& acoes)
{
    Resultado r;
    const QList<Linha> fonte = le(banco, origem);
    for (const Linha& lida : le(banco, prescricao)) {
        if (lida.suspenso) continue;
        const Linha* par = nullptr;
        for (const Linha& f : fonte)
            if (f.descricao == lida.descricao) {
                // The first match in reading order is taken, so two rows with the same description
                // both copy from the same source row.
                par = &f;
                break;
            }
        if (!par) continue;
        const Selecao escolhidos = slotsParaAprazar(lida.marcas(), slotsCopia(par->marcas()));
        Linha nova = lida;
        QString recusa;
        // Stops at the first refusal. Marks already placed in nova are dropped with it, since the
        // row is then not saved.
        for (int n = 1; n <= kSlots && recusa.isEmpty(); ++n)
            if (escolhidos[n - 1] && nova.slots[n - 1].ok != QLatin1String("H")) recusa = aprazMarcaSlot(nova, n, acoes);
        if (!recusa.isEmpty()) {
            r.falhas << lida.descricao + QStringLiteral(": ") + recusa;
            continue;
        }
        // grava() answers true for an unchanged row, which would otherwise be counted as saved.
        if (nova.slots == lida.slots) continue;
        if (grava(banco, lida, nova))
            ++r.gravadas;
        else
            r.falhas << lida.descricao + QStringLiteral(": alterado por outra estação, não copiado");
    }
    return r;
}

}  // namespace aprazamento
