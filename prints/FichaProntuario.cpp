/*
 * Reads one row of a TAB_ table, follows its keys to the attendance, the patient and the
 * professional, and lays everything out as an A4 document. Prepara drives it all: it runs the
 * queries first, then adds the bands from the page header down to the footer. An answer is found
 * in the row under PERG_ plus the question's id, and LinhaPergunta, with TextoResposta behind it,
 * turns it into a printed line or into an empty text that hides the question. The public fields
 * are read directly by Prepara, so the opener has to fill them before the call.
 */
#include "prints/FichaProntuario.h"

#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QLocale>
#include <QtCore/QStringList>
#include <QtCore/QTime>
#include <QtCore/QVariant>
#include <QtCore/QVariantMap>
#include <QtGui/QColor>
#include <algorithm>
#include <stdexcept>
#include <vector>

#include "data/Arquivos.h"
#include "data/ArquivosValores.h"
#include "data/Parametros.h"
#include "data/U_SGBD.h"
#include "core/Datas.h"
#include "lookups/ImprimeSQL.h"
#include "platform/db/DataSet.h"
#include "platform/db/Field.h"
#include "platform/db/Identifier.h"
#include "platform/db/Query.h"
#include "platform/os/IniFile.h"
#include "platform/report/Band.h"
#include "platform/report/Item.h"
#include "platform/report/Report.h"

namespace {

// The id is also the suffix of the answer's column: question 12 is answered in PERG_12 of the
// sheet's row.
struct FichaPronPergunta {
    int id = 0;
    QString tipo, descricao;
};

// A group keeps its questions in print order. It may hold none, or none that was answered; Prepara
// drops such a group while printing.
struct FichaPronGrupo {
    QString descricao;
    std::vector<FichaPronPergunta> perguntas;
};

// Returns the first row of a one-parameter query as a map from column name to value. The names are
// put in upper case, so lookups in the map must be upper case too. Without a row the map stays
// empty and a later value() gives an invalid QVariant, which prints as blank text instead of
// failing.
QVariantMap fichaPronLinha(const QString& sql, const QString& param, const QVariant& valor)
{
    QVariantMap r;
    db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
    q.setSql(sql);
    q.setParam(param, valor);
    q.open();
    if (!q.isEmpty())
        for (int i = 0; i < q.fieldCount(); ++i) r.insert(q.field(i)->fieldName().toUpper(), q.field(i)->value());
    return r;
}

// The options of a question in ascending ID_PRONT_RESP: option k is stored as 2k - 1.
QStringList fichaPronOpcoes(int pergunta)
{
    // The position in this list is the option's number, so an option with an empty text is still
    // appended; leaving it out would shift the ones after it. The text is read by position because
    // the TRIM expression has no alias in the select.
    QStringList r;
    db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
    q.setSql(QStringLiteral("select DISTINCT ID_PRONT_RESP, TRIM(CAST(PRONT_RESPOSTA AS VARCHAR(3000))) from PRONTUARIO_RESPOSTA "
                            "where ID_PRONT_PERG = :P order by ID_PRONT_RESP"));
    q.setParam(QStringLiteral("P"), pergunta);
    q.open();
    for (; !q.eof(); q.next()) r << q.field(1)->asString();
    return r;
}

// A column missing from the map and a null value both come out as empty text.
QString fichaPronM(const QVariantMap& m, const char* c) { return m.value(QLatin1String(c)).toString().trimmed(); }

// The bed of the attendance at its admission: the newest period begun by
// then (by the admission's minute on its day); "Leito de Observação" without one.
QString fichaPronLeito(const QVariant& cps, const QDateTime& entrada, const QDateTime& hora)
{
    // No attendance or no admission date gives an empty text, which keeps this case apart from an
    // attendance that has no bed period.
    if (cps.isNull() || !entrada.isValid()) return {};
    db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
    // A period counts when it began on an earlier day, or on the admission day with no hour or an
    // hour up to :H; the descending order with FIRST 1 then takes the newest. The inner joins pass
    // over a period whose ward or bed is not in ALAS or LEITOS.
    q.setSql(QStringLiteral("SELECT FIRST 1 A.A_NOME, L.A_NOME FROM INTER4 I INNER JOIN ALAS A ON (A.A_ALA = I.A_ALA) "
                            "INNER JOIN LEITOS L ON (L.LEITO = I.LEITO) WHERE I.CODIGOINT = :C AND (I.DATAFIM IS NULL OR I.DATA <= :D) "
                            "AND (I.DATA < :D OR (I.DATA = :D AND (I.HORA IS NULL OR I.HORA <= :H))) ORDER BY I.DATA DESC, I.HORA DESC"));
    q.setParam(QStringLiteral("C"), cps);
    q.setParam(QStringLiteral("D"), entrada.date());
    // Without a valid hour the limit is the end of the day, so a period begun at any time on the
    // admission day counts.
    const QTime h = hora.isValid() ? hora.time() : QTime(23, 59);
    // The second is raised to 59 so that the whole minute is included: for an admission at 08:30,
    // a bed period begun at 08:30:40 counts and one begun at 08:31:00 does not.
    q.setParam(QStringLiteral("H"), QTime(h.hour(), h.minute(), 59));
    q.open();
    if (q.isEmpty()) return QStringLiteral("Leito de Observação");
    return q.field(0)->asString().trimmed() + QStringLiteral(",") + q.field(1)->asString().trimmed();
}

}  // namespace

TFichaProntuario::TFichaProntuario(QObject* parent) : QObject(parent) {}
TFichaProntuario::~TFichaProntuario() = default;

// The question's type decides for "R" and "C"; for the other types the type of the value itself
// chooses the format, so the tests on typeId must come before the plain text at the end.
QString TFichaProntuario::TextoResposta(const QString& tipo, const QVariant& valor, const QStringList& opcoes)
{
    if (valor.isNull()) return {};
    if (tipo == QLatin1String("R")) {
        // Stored 1, 3 and 5 give k = 1, 2 and 3. The division drops the remainder, so 4 also gives
        // 2; LinhaPergunta turns even numbers away itself. Text that is not a number reads as 0,
        // gives k = 0 and returns an empty text.
        const int k = (valor.toInt() + 1) / 2;
        return k >= 1 && k <= opcoes.size() ? opcoes.at(k - 1) : QString();
    }
    if (tipo == QLatin1String("C")) return valor.toString() == QLatin1String("S") ? QStringLiteral("Sim") : QStringLiteral("Não");
    // Date and time questions keep their own column types: each prints as the window shows it.
    if (valor.typeId() == QMetaType::QDate) return valor.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    if (valor.typeId() == QMetaType::QTime) return valor.toTime().toString(QStringLiteral("hh:mm"));
    // A column with both date and time prints only the part its question asks for: the day for
    // "D", the hour for "H", and both for other types.
    if (valor.typeId() == QMetaType::QDateTime) {
        const QDateTime dt = valor.toDateTime();
        if (tipo == QLatin1String("D")) return dt.toString(QStringLiteral("dd/MM/yyyy"));
        if (tipo == QLatin1String("H")) return dt.toString(QStringLiteral("hh:mm"));
        return dt.toString(QStringLiteral("dd/MM/yyyy hh:mm"));
    }
    // Numbers take the Brazilian decimal comma with no padding zeros, whatever the locale of the
    // machine: 36.5 prints as "36,5".
    if (valor.typeId() == QMetaType::Double)
        return QLocale(QLocale::Portuguese, QLocale::Brazil).toString(valor.toDouble(), 'f', QLocale::FloatingPointShortest);
    return valor.toString().trimmed();
}

QString TFichaProntuario::LinhaPergunta(const QString& tipo, const QString& descricao, const QVariant& valor, const QStringList& opcoes)
{
    const QString v = valor.isNull() ? QString() : valor.toString().trimmed();
    // A check box is settled before the general rule because it has no "description: answer" form.
    // Here an unticked or null box gives no line, so the "Não" of TextoResposta is not reached
    // from this method.
    if (tipo == QLatin1String("C")) return v == QLatin1String("S") ? descricao : QString();
    // An answer made only of spaces counts as unanswered, while a stored 0 is an answer and goes
    // on.
    if (v.isEmpty()) return {};
    // An option answer outside 1, 3, ..., 39 or past the question's options prints nothing.
    if (tipo == QLatin1String("R")) {
        const QString texto = TextoResposta(tipo, valor, opcoes);
        bool numero = false;
        const int n = v.toInt(&numero);
        // With three options, 5 prints the third, 7 prints nothing because the text is empty, and
        // 4 prints nothing because it is even. The upper bound of 39 holds even for a question
        // with more than twenty options.
        if (!numero || n < 1 || n > 39 || n % 2 == 0 || texto.isEmpty()) return {};
        return descricao + QStringLiteral(": ") + texto;
    }
    return descricao + QStringLiteral(": ") + TextoResposta(tipo, valor, opcoes);
}

report::Document TFichaProntuario::Prepara()
{
    using namespace report;
    const QString tabela = QStringLiteral("TAB_") + NomeTabela;
    // The table name becomes part of the SQL text, since a query parameter can stand for a value
    // but not for a table. The check therefore has to come before the first query.
    if (!db::isIdentifier(tabela)) throw std::runtime_error("nome de tabela da ficha inválido");

    // The sheet's row, the attendance and the patient.
    const QVariantMap linha =
        fichaPronLinha(QStringLiteral("SELECT * FROM %1 WHERE INDICE = :INDICE").arg(tabela), QStringLiteral("INDICE"), iindice);
    // The left joins keep the attendance when its insurer or physician is not found. Both names
    // come from columns called A_NOME, and the map holds one value per name, so they need the
    // aliases.
    const QVariantMap cps = fichaPronLinha(
        QStringLiteral("SELECT c.CODIGOCPS, c.CODIGOPAC, c.A_DATAFAT, c.A_HORA, v.A_NOME AS NOMECONVENIO, m.A_NOME AS NOMEMEDICO FROM CPS1 c "
                       "LEFT JOIN CONVENIO v ON (v.CONVENIO = c.CONVENIO) LEFT JOIN MEDICOS m ON (m.A_MEDICOS = c.MEDRESP) "
                       "WHERE c.CODIGOCPS = :CPS"),
        QStringLiteral("CPS"), linha.value(QStringLiteral("CODIGOCPS")));
    const QVariantMap pac =
        fichaPronLinha(QStringLiteral("SELECT * FROM PACIENTE WHERE CODIGOPAC = :PAC"), QStringLiteral("PAC"), cps.value(QStringLiteral("CODIGOPAC")));
    const QVariantMap criador =
        fichaPronLinha(QStringLiteral("SELECT A_NOME FROM USUARIOS WHERE CODIGO = :U"), QStringLiteral("U"), linha.value(QStringLiteral("USER1")));

    // The sub-groups and their questions, as the window lays them out.
    std::vector<FichaPronGrupo> grupos;
    {
        db::Query g(SGBD()->Fatura, SGBD()->TransFatura);
        g.setSql(QStringLiteral("SELECT ID_PRONT_GRUPO, DESCRICAO FROM PRONTUARIO_GRUPO WHERE ID_PRONT_GRUPO_PAI = :PAI ORDER BY ORDEM"));
        g.setParam(QStringLiteral("PAI"), GrupoPai);
        g.open();
        // The questions are read by a second query opened for each group while this one is still
        // on that group's row. The result is held in memory, so the layout below does not depend
        // on open cursors.
        for (; !g.eof(); g.next()) {
            FichaPronGrupo grupo;
            grupo.descricao = g.field(1)->asString().trimmed();
            db::Query p(SGBD()->Fatura, SGBD()->TransFatura);
            p.setSql(QStringLiteral("SELECT ID_PRONT_PERG, PRONT_PERG_TIPO, PRONT_PERG_DESCRICAO FROM PRONTUARIO_PERGUNTA "
                                    "WHERE PRONT_PERG_GRUPO = :G ORDER BY PRONT_PERG_ORDEM"));
            p.setParam(QStringLiteral("G"), g.field(0)->asInteger());
            p.open();
            for (; !p.eof(); p.next())
                grupo.perguntas.push_back({p.field(0)->asInteger(), p.field(1)->asString().trimmed(), p.field(2)->asString().trimmed()});
            grupos.push_back(std::move(grupo));
        }
    }

    Report r;
    r.title = w_Titulo;
    r.setPage(Paper::A4, Orientation::Portrait, {10, 10, 10, 10});
    // The positions below are fixed numbers, and the last label of a row takes what is left of
    // this width.
    const double L = r.page().bodyWidth();
    const Font f(QStringLiteral("Arial"), 8);
    const Font t(QStringLiteral("Arial"), 8, true);

    Band& cab = r.addBand(BandType::PageHeader, relsql::kAlturaCabecalhoEmpresa + 8);
    const QString empresa =
        Arquivos::IniUsuario ? Arquivos::IniUsuario->readString(QStringLiteral("main"), QStringLiteral("empresa")) : QString();
    relsql::cabecalhoEmpresa(cab, L, relsql::leEmpresa(*SGBD()->Fatura, *SGBD()->TransFatura, empresa), QStringLiteral("E-mail..:"));
    // The title is centred in the width left of the sheet number's 40, so a long title does not
    // run under the number.
    cab.addLabel(0, relsql::kAlturaCabecalhoEmpresa + 1, L - 40, 6, w_Titulo, Font(QStringLiteral("Arial"), 12, true)).align = Align::Center;
    cab.addLabel(L - 40, relsql::kAlturaCabecalhoEmpresa + 2, 40, 5, QStringLiteral("Ficha nº ") + QString::number(iindice), t).align =
        Align::Right;

    // The patient: record, name, bed at the admission, insurer, birth, age.
    Band& dados = r.addBand(BandType::Title, 14);
    const QDate nasc = pac.value(QStringLiteral("NASC")).toDate();
    const QDateTime entrada = cps.value(QStringLiteral("A_DATAFAT")).toDateTime();
    dados.addLabel(0, 0, 22, 4, QStringLiteral("Prontuário"), t);
    dados.addLabel(22, 0, 20, 4, fichaPronM(cps, "CODIGOCPS"), f);
    dados.addLabel(44, 0, 12, 4, QStringLiteral("Nome:"), t);
    dados.addLabel(56, 0, L - 56, 4, fichaPronM(pac, "A_NOME"), t);
    dados.addLabel(0, 4.5, 18, 4, QStringLiteral("Convênio:"), t);
    dados.addLabel(18, 4.5, 70, 4, fichaPronM(cps, "NOMECONVENIO"), f);
    dados.addLabel(90, 4.5, 10, 4, QStringLiteral("Nasc:"), t);
    dados.addLabel(100, 4.5, 22, 4, nasc.isValid() ? nasc.toString(QStringLiteral("dd/MM/yyyy")) : QString(), f);
    dados.addLabel(124, 4.5, 11, 4, QStringLiteral("Idade:"), t);
    // The age is counted at the admission date, not at the day of printing, and stays blank if
    // either date is missing. The parameter idadecompleta set to "S" chooses the age from
    // IdadeExtenso over the plain number.
    QString idade;
    if (nasc.isValid() && entrada.isValid())
        idade = LeParametro(QStringLiteral("idadecompleta")).trimmed() == QLatin1String("S") ? core::IdadeExtenso(nasc, entrada.date())
                                                                                           : QString::number(core::CalculaIdade(nasc, entrada.date()));
    dados.addLabel(135, 4.5, L - 135, 4, idade, f);
    // The ward and bed take a line of their own: ward names run long.
    dados.addLabel(0, 9, 18, 4, QStringLiteral("Ala/Leito:"), t);
    dados.addLabel(18, 9, L - 18, 4, fichaPronLeito(cps.value(QStringLiteral("CODIGOCPS")), entrada, cps.value(QStringLiteral("A_HORA")).toDateTime()), f);
    double y = 13.5;
    // Both names share one line, so y advances once whether one or both are printed.
    if (w_social || w_mae) {
        if (w_social) {
            dados.addLabel(0, y, 22, 4, QStringLiteral("Nome Social:"), t);
            dados.addLabel(22, y, 70, 4, fichaPronM(pac, "APELIDO"), f);
        }
        if (w_mae) {
            dados.addLabel(94, y, 10, 4, QStringLiteral("Mãe"), t);
            dados.addLabel(104, y, L - 104, 4, fichaPronM(pac, "MAE"), f);
        }
        y += 4.5;
    }
    // The opener's band heights (40 or 60) are screen units: a quarter in mm.
    dados.height = std::max(y + 1, alturaChildBand2 / 4.0);

    // Each group with at least one answer: its title, then its answered
    // questions on alternating white and grey lines (white first).
    Band* anterior = &dados;
    for (const FichaPronGrupo& g : grupos) {
        QStringList linhas;
        for (const FichaPronPergunta& p : g.perguntas) {
            // A question without a column in the row gives an invalid value, which LinhaPergunta
            // hides. The options cost a query for each question, so they are fetched for type "R"
            // alone.
            const QString texto = LinhaPergunta(p.tipo, p.descricao, linha.value(QStringLiteral("PERG_%1").arg(p.id)),
                                                p.tipo == QLatin1String("R") ? fichaPronOpcoes(p.id) : QStringList());
            if (!texto.isEmpty()) linhas << texto;
        }
        // The lines are gathered before any band is added, so a group with no answers leaves no
        // title behind.
        if (linhas.isEmpty()) continue;
        Band& titulo = anterior->addChild(6);
        Item& it = titulo.addLabel(0, 0.5, L, 5, g.descricao, Font(QStringLiteral("Arial"), 9, true));
        it.background = QColor(0xBE, 0xCA, 0xD8);
        it.color = QColor(0x00, 0x00, 0x80);
        it.font.underline = true;
        // Each band is added as a child of the one before it, which makes a single chain from the
        // patient's band down and keeps titles and lines in order.
        anterior = &titulo;
        for (int i = 0; i < linhas.size(); ++i) {
            Band& l = anterior->addChild(4.6);
            // An answer may need more than one line; the band grows with its memo.
            l.autoStretch = true;
            Item& m = l.addMemo(0, 0, L, 4.5, linhas.at(i));
            m.font = f;
            // The index counts printed lines, not questions, so hidden questions do not break the
            // alternation, and every group starts again on white.
            m.background = i % 2 == 0 ? QColor(Qt::white) : QColor(0xE2, 0xE2, 0xE2);
            anterior = &l;
        }
    }

    // The author: council and number, function, name; or that no professional was found.
    // Councils are kept as the catalogue's code or, in older rows, as their
    // abbreviation: a professional whose council the catalogue lacks is still
    // the author, shown with the council as stored.
    const QVariantMap autor = fichaPronLinha(
        QStringLiteral("SELECT M.A_NOME, M.A_CREMEB, U.FUNCAO, M.TIPOCONSELHO, COALESCE(T.DESCRICAO, M.TIPOCONSELHO) AS DESCRICAO FROM MEDICOS M "
                       "LEFT JOIN TISS12 T ON (T.CODIGO = M.TIPOCONSELHO) INNER JOIN USUARIOS U ON (U.MEDICO = M.A_MEDICOS) WHERE U.CODIGO = :U"),
        QStringLiteral("U"), linha.value(QStringLiteral("USER1")));
    // The inner join needs the user's MEDICO to match a row of MEDICOS. Otherwise the map is empty
    // and fixed texts take the place of name, council and function.
    const QString wEnfermeiro = autor.isEmpty() ? QStringLiteral("Não Encontrado!") : fichaPronM(autor, "A_NOME");
    QStringList conselhoNumero;
    // Empty parts are left out before joining, so a professional with only a council or only a
    // number prints without a stray " - ".
    for (const char* c : {"DESCRICAO", "A_CREMEB"})
        if (!fichaPronM(autor, c).isEmpty()) conselhoNumero << fichaPronM(autor, c);
    const QString conselho = autor.isEmpty() ? QStringLiteral("Profissional->") : conselhoNumero.join(QStringLiteral(" - "));
    const QString funcao = autor.isEmpty() ? QStringLiteral("ENFERMEIRO(A):") : fichaPronM(autor, "FUNCAO");

    Band& rodape = r.addBand(BandType::PageFooter, 18);
    rodape.addShape(0, 0, L, 0.3, ShapeType::HorizontalLine);
    rodape.addLabel(0, 1, 10, 4, QStringLiteral("Data: "), t);
    // The four date and hour texts of the footer are printed exactly as the opener set them.
    rodape.addLabel(10, 1, 22, 4, wData, f);
    rodape.addLabel(34, 1, 10, 4, QStringLiteral("Hora:"), t);
    rodape.addLabel(44, 1, 14, 4, wHora, f);
    rodape.addLabel(62, 1, L - 62, 4, wEnfermeiro, t).align = Align::Center;
    rodape.addLabel(62, 5, L - 62, 4, conselho, f).align = Align::Center;
    rodape.addLabel(62, 9, L - 62, 4, funcao, f).align = Align::Center;
    rodape.addLabel(0, 5, 28, 4, QStringLiteral("Data Alteração:"), t);
    rodape.addLabel(28, 5, 30, 4, w_data2x, f);
    rodape.addLabel(0, 9, 28, 4, QStringLiteral("Hora Alteração:"), t);
    rodape.addLabel(28, 9, 30, 4, w_hora2x, f);
    // The %1 is the place where the page number goes.
    rodape.addSystemData(0, 13.5, 40, 4, SystemData::PageNumber, QStringLiteral("Página: %1")).font = f;
    rodape.addLabel(L - 40, 13.5, 40, 4, QStringLiteral("FichaProntuario"), Font(QStringLiteral("Arial"), 6)).align = Align::Right;
    return r.layout();
}
