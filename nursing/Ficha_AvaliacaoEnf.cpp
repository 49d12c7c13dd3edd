/*
 * Prints a nursing assessment as an A4 sheet: the front shows the findings by body system, the
 * back the written evolution and the author's signature. The constructor lays out bands whose
 * expressions read members and maps at print time, so it needs no data yet. Documento() first runs
 * QuickRepBeforePrint, which opens the assessment and fills those members from the attendance,
 * patient, company, bed and author, and then lays the report out. For the front, Marcas turns the
 * coded answers into printed marks under fixed keys, and the cells of the sheet look the marks up
 * by the same keys.
 */
#include "nursing/Ficha_AvaliacaoEnf.h"

#include <QtCore/QStringList>
#include <QtCore/QTime>
#include <QtCore/QVariant>
#include <QtGui/QColor>
#include <QtGui/QTextDocument>
#include <vector>

#include "clinical_documents/ReceitaComum.h"
#include "core/Datas.h"
#include "core/Formatacao.h"
#include "data/DadosUsuarios.h"
#include "data/Parametros.h"
#include "data/U_SGBD.h"
#include "platform/db/ColumnText.h"
#include "platform/db/DataSet.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/report/Band.h"
#include "platform/report/Document.h"
#include "platform/report/Item.h"
#include "platform/report/Report.h"
#include "platform/report/Units.h"
#include "platform/text/Rtf.h"

namespace {

// Looks a coded answer up in a short list and returns its printed text. The match is exact, so an
// empty or unlisted code gives an empty string and its cell stays blank. Codes are plain ASCII,
// while the texts carry accents and so go through fromUtf8.
QString favEscolha(const QString& valor, std::initializer_list<std::pair<const char*, const char*>> opcoes)
{
    for (const auto& [codigo, texto] : opcoes)
        if (valor == QLatin1String(codigo)) return QString::fromUtf8(texto);
    return {};
}

// "( X ) name" when ticked, "(   ) name" otherwise.
QString favPar(const QString& valor, const char* nome)
{
    // Anything but "S" prints the open box, so "N" and an unanswered question look the same on
    // paper.
    return (valor == QLatin1String("S") ? QStringLiteral("( X ) ") : QStringLiteral("(   ) ")) + QString::fromUtf8(nome);
}

QString favCampo(db::Query& q, const char* nome) { return db::columnText(&q, nome); }

// One row of a query by bound keys, as upper-case column -> trimmed text.
QMap<QString, QString> favLinha(const QString& sql, const QVariantList& chaves)
{
    // An absent row gives an empty map and a null column is left out of it; in both cases value()
    // yields an empty string, so callers need no separate check.
    QMap<QString, QString> r;
    db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
    q.setSql(sql);
    // Keys bind by position: the first fills :P0, the second :P1, and so on. The SQL passed in has
    // to use these names.
    for (int i = 0; i < chaves.size(); ++i) q.setParam(QStringLiteral("P%1").arg(i), chaves.at(i));
    q.open();
    if (q.isEmpty()) return r;
    for (int i = 0; i < q.fieldCount(); ++i) {
        const db::Field* f = q.field(i);
        if (f->isNull()) continue;
        // Dates are stored as ISO text whatever the locale, which lets QuickRepBeforePrint parse
        // them back. Other values are trimmed and passed through TextoImpresso.
        const QVariant v = f->value();
        if (v.typeId() == QMetaType::QDateTime || v.typeId() == QMetaType::QDate)
            r.insert(f->fieldName().toUpper(), f->asDateTime().toString(Qt::ISODate));
        else r.insert(f->fieldName().toUpper(), core::TextoImpresso(f->fieldName(), f->asString().trimmed()));
    }
    return r;
}

// Millimetres of the original sheet's pixels (96 a inch).
constexpr double favMm(double px) { return report::units(px); }

}  // namespace

namespace fichaavaliacao {

// Builds the printed marks of the front, keyed by the names used in the section table of the
// constructor. Data comes in through the two callbacks alone: coluna gives the text of an
// assessment column and escala the day's result of a scale by its type. No query is made here, so
// the function can be run with plain lambdas.
QMap<QString, QString> Marcas(const Coluna& coluna, const EscalaDoDia& escala)
{
    // Unanswered questions mostly store an empty string, which leaves the cell blank; some marks
    // keep their caption for a value to follow.
    QMap<QString, QString> m;
    // Every answer is read trimmed: blanks are no answer.
    const auto c = [&coluna](const char* col) { return coluna(col).trimmed(); };
    const auto s = [&c](const char* col) { return c(col) == QLatin1String("S"); };
    // Neurological.
    m[QStringLiteral("CM")] = s("CONFUSAO_MENTAL") ? QStringLiteral("(X) Confusão mental") : QString();
    m[QStringLiteral("DM")] = s("DEMENCIA") ? QStringLiteral("(X) Demência") : QString();
    m[QStringLiteral("RC")] = s("RISCO_CONVULSAO") ? QStringLiteral("(X) Risco de convulsão") : QString();
    m[QStringLiteral("POI")] = s("POI") ? QStringLiteral("(X) Sedado") : QString();
    {
        const QString p = c("PUPILAS");
        QString t = favEscolha(p, {{"1", "( X ) Isocóricas"}, {"2", "( X ) Anisocóricas"}});
        // Code 3 is handled outside the list because its text takes the free description from
        // PUPILAOUTROS.
        if (p == QLatin1String("3")) t = QStringLiteral("( X ) Outros: ") + c("PUPILAOUTROS");
        // With code 1 and "3 mm" in PUPILASEDIT the cell reads "( X ) Isocóricas, 3 mm".
        m[QStringLiteral("w_pupilas")] = t + QStringLiteral(", ") + c("PUPILASEDIT");
    }
    m[QStringLiteral("w_midriase")] = favEscolha(c("MIDRIASE"), {{"1", "( X ) Midríase"}, {"2", "( X ) Miose"}});
    {
        // These three flags are independent and add up: with FOTOPRESENTE and FOTODIMINUIDA both
        // "S", the mark names both. The caption is put in front only if at least one is set.
        QString t;
        if (s("FOTOPRESENTE")) t += QStringLiteral(" Presente");
        if (s("FOTOAUSENTE")) t += QStringLiteral(" Ausente");
        if (s("FOTODIMINUIDA")) t += QStringLiteral(" Diminuida");
        m[QStringLiteral("w_FotoReacao")] = t.isEmpty() ? QString() : QStringLiteral("Fotorreação: ") + t;
    }
    m[QStringLiteral("Orientado")] = s("ORIENTADO") ? QStringLiteral("( X ) Orientado") : QString();
    m[QStringLiteral("Lucido")] = s("LUCIDO") ? QStringLiteral("( X ) Lucido") : QString();
    // The day's scale results.
    const struct {
        // rotulo is the mark's key, tipo the scale's type code passed to escala, and nome the
        // printed caption.
        const char* rotulo;
        int tipo;
        const char* nome;
    } escalas[] = {{"w_Glasgow", 3, "GLASGOW: "},   {"w_RASS", 1, "RASS: "},     {"w_RAMSAY", 2, "RAMSAY: "},
                   {"w_Mouse", 9, "MORSE: "},       {"w_FLEBITE", 20, "FLEBITE: "}, {"w_Broncoaspiracao", 22, "BRONCO ASPIRAÇÃO: "},
                   {"w_Infeccao", 21, "INFECÇÃO: "}, {"x_Fugolin", 10, "FUGULIN: "}, {"w_Nix", 6, "NIX: "},
                   {"w_News", 12, "NEWS: "},        {"w_Maddox", 7, "MADDOX: "},   {"w_Braden", 8, "BRADEN: "}};
    // Keeps the result of type 22 from the loop below, because the broncho-aspiration mark needs
    // it further down. The loop therefore has to run before w_ARB is set.
    QString bronco = QStringLiteral("0");
    for (const auto& e : escalas) {
        // One call for each of the twelve scales; in QuickRepBeforePrint that means a query each
        // when the attendance and day are known.
        const QString r = escala(e.tipo);
        if (e.tipo == 22) bronco = r;
        m[QLatin1String(e.rotulo)] = QString::fromUtf8(e.nome) + r;
    }
    // Skin and mucosa.
    m[QStringLiteral("w_lesao")] = c("LESAO").isEmpty() ? QString() : QStringLiteral("Lesão: ") + c("LESAO");
    // Three outcomes: "S" and "N" print opposite words, and any other value prints nothing. This
    // differs from the tick boxes below, which print an open box when there is no answer.
    m[QStringLiteral("w_hidratado")] = favEscolha(c("HIDRATADO"), {{"S", "( X ) Hidratado"}, {"N", "( X ) Desidratado"}});
    m[QStringLiteral("w_corado")] = favEscolha(c("CORADO"), {{"S", "( X ) Corado"}, {"N", "( X ) Descorado"}});
    const struct {
        // Mark key, assessment column and caption. The names need not resemble each other
        // (w_doloroso reads DOLOROSOPAL), so this table alone ties them together.
        const char *rotulo, *coluna, *nome;
    } pares[] = {{"w_icterico", "ICTERICO", "Ictérico"},
                 {"w_exantema", "EXANTEMA", "Petéquias"},
                 {"w_prurido", "PRURIDO", "Prurido"},
                 {"w_rushcutaneo", "RUSHCUTANEO", "Rush Cutâneo"},
                 {"w_peleintegra", "PELEINTEGRA", "Pele Íntegra"},
                 {"w_cianotico", "CIANOTICO", "Cianótico"},
                 {"w_DAI", "DAI", "DAI"},
                 {"w_nebulizacao", "NEBULIZACAO", "Nebulização"},
                 {"w_Traqueostomia", "TRAQUEOSTOMIA", "Traqueostomia"},
                 {"w_mascarareservatorio", "MASCARARESERVATORIO", "Mascara Reservatório"},
                 {"w_plano", "PLANO", "Plano"},
                 {"w_flacido", "FLACIDO", "Flácido"},
                 {"w_distendido", "DISTENDIDO", "Distendido"},
                 {"w_tenso", "TENSO", "Tenso"},
                 {"w_doloroso", "DOLOROSOPAL", "Doloroso a palpação"},
                 {"w_timpanico", "TIMPANICO", "Timpânico"},
                 {"w_globoso", "GLOBOSO", "Globoso"},
                 {"w_ascitico", "ASCITICO", "Ascítico"},
                 {"w_Atimpanico", "ANTIPANICO", "Atimpânico"},
                 {"w_estimulourina", "ESTIMULO", "Estímulo Urinário"}};
    // Each of these marks is printed whether ticked or not, so the whole list of findings stays
    // readable on the sheet.
    for (const auto& p : pares) m[QLatin1String(p.rotulo)] = favPar(c(p.coluna), p.nome);
    m[QStringLiteral("w_edemalocal")] = c("EDEMALOCALEDIT").isEmpty() ? QString() : QStringLiteral("Edema Local: ") + c("EDEMALOCALEDIT");
    // Cardiovascular.
    m[QStringLiteral("w_cardiaca")] =
        favEscolha(c("FRECARDIACA"), {{"1", "( X ) Normal"}, {"2", "( X ) Taquicárdia"}, {"3", "( X ) Bradicárdia"}});
    m[QStringLiteral("w_pressao")] =
        favEscolha(c("PRESSAOARTERIAL"), {{"1", "( X ) Normotenso"}, {"2", "( X ) Hipertenso"}, {"3", "( X ) Hipotenso"}});
    m[QStringLiteral("w_ausculta")] = favEscolha(c("AUSCULTACARD"), {{"1", "( X ) Atrito"}, {"2", "( X ) Sopro"}});
    // Respiratory.
    m[QStringLiteral("w_padrao")] = favEscolha(c("PADRAO"), {{"1", "( X ) Eupneico"},
                                                              {"2", "( X ) Dispneico"},
                                                              {"3", "( X ) Bradipneico"},
                                                              {"4", "( X ) Tarquipneico"},
                                                              {"5", "( X ) Ortopneico"}});
    // The flow is printed only with the flag: O2 = "S" and O2EDIT = "3" give "O2 Sob cateter nasal
    // 3 l/min".
    m[QStringLiteral("w_Artefato")] = s("O2") ? QStringLiteral("O2 Sob cateter nasal ") + c("O2EDIT") + QStringLiteral(" l/min") : QString();
    m[QStringLiteral("w_MASCARAVENTURI")] =
        c("MASCARAVENTURI").isEmpty() ? QString() : QStringLiteral("Mascara com Venturi:") + c("MASCARAVENTURI") + QStringLiteral("%");
    // Mechanical ventilation governs the next four marks. Without it they are all empty, and the
    // @FIO2 cell of the sheet uses the emptiness of w_vent to print nothing.
    const bool vent = s("VENTMECANICA");
    m[QStringLiteral("w_vent")] = vent ? QStringLiteral("Ventilação Mecânica:") : QString();
    m[QStringLiteral("w_fio")] = vent ? QStringLiteral("FIO2") : QString();
    m[QStringLiteral("w_fio2")] = vent ? QStringLiteral("%") : QString();
    // Under ventilation one of the two modes is always printed: volume for "S", pressure for any
    // other value.
    m[QStringLiteral("w_respvolume")] = !vent ? QString() : s("RESPVOLUME") ? QStringLiteral("( X ) Resp. Volume") : QStringLiteral("( X ) Resp. Pressão");
    // Returns the text of the first flag that is "S", so the order of the list is a priority. With
    // RONCOS and SIBILOS both "S", only "( X ) Roncos" is printed.
    const auto primeiro = [&s](std::initializer_list<std::pair<const char*, const char*>> opcoes) {
        for (const auto& [coluna, texto] : opcoes)
            if (s(coluna)) return QString::fromUtf8(texto);
        return QString();
    };
    m[QStringLiteral("w_murmurio")] = primeiro({{"PRESENTE", "( X ) Presente"}, {"AUSENTE", "( X ) Ausente"}, {"DIMINUIDO", "( X ) Diminuído"}});
    m[QStringLiteral("w_ruido")] = primeiro(
        {{"RONCOS", "( X ) Roncos"}, {"SIBILOS", "( X ) Sibilos"}, {"ESTERTORES", "( X ) Estertores"}, {"CREPTACOES", "( X ) Creptações"}});
    m[QStringLiteral("w_secrecao")] = favEscolha(c("SECRECOES"), {{"1", "( X )Ausente"}, {"2", "( X )Presente"}});
    m[QStringLiteral("w_tosse")] = favEscolha(c("TOSSE"), {{"1", "( X ) Ausente"}, {"2", "( X ) Presente"}});
    // Gastro-intestinal and nutrition.
    m[QStringLiteral("w_rha")] =
        favEscolha(c("RHAPRESENTE"), {{"1", "RHA Presente"}, {"2", "RHA Ausente"}, {"3", "RHA Diminuido"}, {"4", "RHA Aumentado"}});
    m[QStringLiteral("w_ResiduoGastrico")] = QStringLiteral("Residuo Gastrico:") + c("RESIDUOGASTRICO");
    // The bronchoaspiration risk follows the bronchoaspiration scale's own result.
    m[QStringLiteral("w_ARB")] = bronco == QLatin1String("0") ? QStringLiteral("Sem Risco") : QStringLiteral("Com Risco");
    {
        // The codes are looked up by value, so their order in this list does not matter; 9 sits
        // beside 4 to keep the two SNG forms together.
        QString t = favEscolha(c("DIETAZERO"), {{"1", "Dieta Zero"},
                                                 {"2", "Dieta via Oral"},
                                                 {"3", "SNE"},
                                                 {"4", "SNG Fechado"},
                                                 {"9", "SNG Aberta"},
                                                 {"5", "SNG Aspiração"},
                                                 {"6", "NPT"},
                                                 {"7", "Via Gastrostomia"},
                                                 {"8", "Via Jejunostomia"}});
        // Oral stimulation is added to the chosen diet: code 3 with the flag set gives "SNE,
        // Estimulo via Oral".
        if (s("DIETAVIAORAL")) t += QStringLiteral(", Estimulo via Oral");
        m[QStringLiteral("w_dietazero")] = t;
    }
    // Genito-urinary.
    {
        // numero tells a real number from text that fails to convert, and the range test keeps
        // trato - 1 inside the array of six texts. A code of 4 picks tratos[3], "SVP (Sonda
        // Vesical Permanência)"; 0, 7 or an empty column gives a blank mark.
        bool numero = false;
        const int trato = c("TRATOGENITO").toInt(&numero);
        static const char* const tratos[] = {"Micção Espontânea", "Incontinência", "Uro-Sheat ( Dispositivo Urinário)",
                                             "SVP (Sonda Vesical Permanência)", "SVA (Sonda Vesical de Alívio)", "Cistomia"};
        m[QStringLiteral("w_avaliacaotratogenital")] = numero && trato >= 1 && trato <= 6 ? QString::fromUtf8(tratos[trato - 1]) : QString();
    }
    m[QStringLiteral("w_metododialitico")] = QStringLiteral("Metodo dialitico:") + c("DIALITICO");
    {
        const QString a = c("ASPECTOURINA");
        QString t = favEscolha(a, {{"1", "Aspécto da urína: Concentrado "},
                                   {"2", "Aspécto da urína: Límpida"},
                                   {"3", "Aspécto da urína: Hematúrica"},
                                   {"4", "Aspécto da urína: Presença de sedimentos"},
                                   {"5", "Aspécto da urína: Colúrica"},
                                   {"6", "Aspécto da urína: Xantocrônica"}});
        // Code 7 takes its text from ASPECTOURINAEDIT and so cannot be in the fixed list.
        if (a == QLatin1String("7")) t = QStringLiteral("Aspécto da urína: Outros ") + c("ASPECTOURINAEDIT");
        // An unanswered or unlisted aspect still prints the bare caption, unlike most coded
        // answers, which go blank.
        if (t.isEmpty()) t = QStringLiteral("Aspécto da urína: ");
        m[QStringLiteral("w_aspectourina")] = t;
    }
    m[QStringLiteral("w_volumeurina24")] = QStringLiteral("Volume urinário (24h): ") + c("VOLUMEURINA24H");
    // Bowel elimination.
    const QString elim = c("ELIMINACAOINTES");
    {
        QString t = favEscolha(elim, {{"1", "Eliminação Intestinal: Presente"}, {"3", "Eliminação Intestinal: Não soube informar"}});
        // Code 2 carries the number of days: with "3" typed in, the mark ends in "Ausente a 3
        // dias".
        if (elim == QLatin1String("2"))
            t = QStringLiteral("Eliminação Intestinal: Ausente a ") + c("ELIMINACAOINTESEDIT") + QStringLiteral(" dias");
        m[QStringLiteral("w_eliminacaointestinal")] = t;
    }
    m[QStringLiteral("w_formasevacuacao")] = favEscolha(c("ELIMINACAOINTESTINAL"), {{"1", "Forma de Evacuação: Eliminação Intestinal"},
                                                                                     {"2", "Forma de Evacuação: Incontinência fecal"},
                                                                                     {"3", "Forma de Evacuação: Colostomia"},
                                                                                     {"4", "Forma de Evacuação: Ileostomia"},
                                                                                     {"5", "Forma de Evacuação: Lavagem intestinal"}});
    {
        QString t;
        // Characteristics are printed only when elimination is present (code 1); leftover answers
        // under another code are ignored.
        if (elim == QLatin1String("1")) {
            // The consistency is spread over three columns with their own codes: PASTOSA holds 1
            // or 2, RESSECADA 3 and LIQUIDA 4. The first match wins, so PASTOSA goes before the
            // other two.
            if (c("PASTOSA") == QLatin1String("1")) t = QStringLiteral("Características: Pastosa");
            else if (c("PASTOSA") == QLatin1String("2")) t = QStringLiteral("Características: Fecaloma");
            else if (c("RESSECADA") == QLatin1String("3")) t = QStringLiteral("Características: Ressecada");
            else if (c("LIQUIDA") == QLatin1String("4")) t = QStringLiteral("Características: Líquida");
            // Melena and enterorrhagia are added to the consistency, for example "Características:
            // Líquida, Melena".
            if (s("MELENA")) t += QStringLiteral(", Melena");
            if (s("ENTERORRAGIA")) t += QStringLiteral(", Enterorragia");
        }
        m[QStringLiteral("w_caracteristicas")] = t;
    }
    m[QStringLiteral("w_flatos")] = s("FLATOS") ? QStringLiteral("Flatos") : QString();
    return m;
}

// Result of the last assessment of one scale for an attendance on the given day. It returns "0"
// when there is no assessment or its result is null, so "0" does not by itself prove that the
// scale was filled in.
QString ResultadoEscalaDia(qint64 cps, const QDate& dia, int tipo)
{
    db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
    // The day is a half-open interval, from midnight up to but excluding the next midnight, so an
    // assessment at 23:59:59 counts and one at 00:00 of the next day does not. When two share the
    // same DATA, the higher identifier wins.
    q.setSql(QStringLiteral("SELECT FIRST 1 RESULTADO FROM PROTOCOLOSMEDICOS WHERE TIPO = :TIPO AND CODIGOCPS = :CPS "
                            "AND DATA >= :DE AND DATA < :ATE ORDER BY DATA DESC, PROTOCOLOSMEDICOS_ID DESC"));
    q.setParam(QStringLiteral("TIPO"), tipo);
    q.setParam(QStringLiteral("CPS"), cps);
    q.setParam(QStringLiteral("DE"), QDateTime(dia, QTime(0, 0)));
    q.setParam(QStringLiteral("ATE"), QDateTime(dia.addDays(1), QTime(0, 0)));
    q.open();
    if (q.isEmpty() || q.field(0)->isNull()) return QStringLiteral("0");
    return q.field(0)->asString().trimmed();
}

// Names the ward and bed of the attendance at a given moment, by taking the latest stay that had
// begun by then. The text is the ward's name, a comma and the bed's name.
QString LeitoNoMomento(qint64 cps, const QDateTime& quando)
{
    db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
    // A stay of an earlier day qualifies by date alone; one of the same day must have begun by the
    // given time, or have no time recorded. The inner joins pass over a stay whose ward or bed has
    // no row.
    q.setSql(QStringList{QStringLiteral("SELECT FIRST 1 I.DATA, I.DATAFIM, I.HORAFIM, I.CODIGOINT, I.LEITO, Alas.A_NOME AS ALA, Leitos.A_NOME AS NOMELEITO"),
                         QStringLiteral("FROM INTER4 I"), QStringLiteral("INNER JOIN ALAS alas on (Alas.A_ALA=I.A_ALA)"),
                         QStringLiteral("INNER JOIN Leitos Leitos on (Leitos.LEITO = I.LEITO)"),
                         QStringLiteral("WHERE I.CODIGOINT = :CPS AND (I.DATA < :DIA OR (I.DATA = :DIA AND (I.HORA IS NULL OR I.HORA <= :HORA)))"),
                         QStringLiteral("ORDER BY DATA DESC, HORA DESC")});
    q.setParam(QStringLiteral("CPS"), cps);
    q.setParam(QStringLiteral("DIA"), quando.date());
    // Raised to second 59 so that stays are compared by the minute: for a moment of 10:30:05, a
    // stay begun at 10:30:40 still counts.
    q.setParam(QStringLiteral("HORA"), QTime(quando.time().hour(), quando.time().minute(), 59));
    q.open();
    // With no stay begun by that moment, the patient is printed as being in an observation bed.
    if (q.isEmpty()) return QStringLiteral("Leito de Observação");
    return favCampo(q, "ALA") + QStringLiteral(",") + favCampo(q, "NOMELEITO");
}

// Picks the first registration number that is not blank, in the order attendance, patient,
// insurance card. Blanks count as missing: "  " on the attendance and "123" on the patient give
// "123".
QString Matricula(const QString& doAtendimento, const QString& doPaciente, const QString& cartao)
{
    if (!doAtendimento.trimmed().isEmpty()) return doAtendimento.trimmed();
    if (!doPaciente.trimmed().isEmpty()) return doPaciente.trimmed();
    return cartao.trimmed();
}

// Reads the name, council number, function and doctor code of a user. achado stays false when the
// code is zero or negative or no such user exists, and callers can test it before using medico.
Autor LeAutor(int usuario)
{
    Autor a;
    // An empty USER1 converts to 0 and ends here without a query.
    if (usuario <= 0) return a;
    db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
    q.setSql(QStringLiteral("SELECT A_NOME, MATRICULA, MEDICO, FUNCAO, UF FROM USUARIOS WHERE CODIGO = :U"));
    q.setParam(QStringLiteral("U"), usuario);
    q.open();
    if (q.isEmpty()) return a;
    a.achado = true;
    a.nome = favCampo(q, "A_NOME");
    const QString matricula = favCampo(q, "MATRICULA");
    // The caption is part of the text, so a user without a registration prints no orphan "Coren:".
    // A registration of "1234" and UF "SP" give "Coren: 1234/SP".
    a.coren = matricula.isEmpty() ? QString() : QStringLiteral("Coren: ") + matricula + QStringLiteral("/") + favCampo(q, "UF");
    const QString f = favCampo(q, "FUNCAO");
    a.funcao = f.isEmpty() ? QString() : QStringLiteral("Função: ") + f;
    // Empty or non-numeric text becomes 0.
    a.medico = favCampo(q, "MEDICO").toInt();
    return a;
}

// Builds the whole layout once, front or back as verso says. No data is read: images start empty
// and texts are lambdas that look at this object's members at print time. They capture this, which
// is sound because the report is a member owned by the object.
FichaAvaliacao::FichaAvaliacao(bool verso, QObject* parent)
    : QObject(parent), m_verso(verso), m_relatorio(std::make_unique<report::Report>())
{
    using namespace report;
    setObjectName(verso ? QStringLiteral("Ficha_AvaliacaoEnf1") : QStringLiteral("Ficha_AvaliacaoEnf"));
    w_Titulo = verso ? QStringLiteral("Evolução de Enfermagem - Verso") : QStringLiteral("Evolução de Enfermagem");
    Evol = new db::Query(SGBD()->Fatura, SGBD()->TransFatura, this);
    // INDICE selects the assessment and has to be set before Documento() is called, as
    // QuickRepBeforePrint opens the query without setting it.
    Evol->setSql(QStringList{QStringLiteral("select * from AVALIACAOENF"), QStringLiteral("WHERE INDICE = :INDICE"),
                             QStringLiteral("ORDER BY DATAHORA DESC")});
    Report& r = *m_relatorio;
    r.title = verso ? QStringLiteral("Avaliação de Enfermagem - Verso") : QStringLiteral("Avaliação de Enfermagem");
    // The page has to be set before bodyWidth() is read, because the widths and right-aligned
    // positions below all derive from L.
    r.setPage(Paper::A4, Orientation::Portrait, {8, 8, 8, 8});
    const double L = r.page().bodyWidth();
    const Font rotulo(QStringLiteral("Arial"), 7, true);
    const Font valor(QStringLiteral("Arial"), 7);
    // Makes an expression that prints one entry of m_dados. The key is captured as a pointer, so
    // it must be a string literal or something else that lives as long as the report. A missing
    // entry prints as empty text.
    const auto d = [this](const char* chave) { return [this, chave] { return m_dados.value(QLatin1String(chave)); }; };

    // Company, attendance number with its bar code, moment and title.
    Band& cab = r.addBand(BandType::PageHeader, 33);
    cab.addShape(0, 0, L, 33, ShapeType::Rectangle);
    cab.addImage(1, 1, 26, 20, QImage()).keepAspect = true;
    // Takes the item added just above, so no other item may be put between the two statements.
    auto* logo = static_cast<ImageItem*>(cab.items().back().get());
    // The logo is loaded by QuickRepBeforePrint, after this layout is built, so the picture is
    // handed over just before the band prints. Without a logo the item is hidden.
    cab.beforePrint = [this, logo](Band&) {
        logo->image = m_logo;
        logo->visible = !m_logo.isNull();
        return true;
    };
    cab.addExpression(29, 1, L - 80, 5, d("RAZAOSOCIAL")).font = Font(QStringLiteral("Arial"), 11, true, true);
    // A company without e-mail, phone or CNPJ prints neither caption nor value.
    const struct {
        const char *rotulo, *chave;
        double x, y, w;
    } linhas[] = {{"Endereço:", "ENDERECO", 29, 7, 100}, {"Cidade..:", "CIDADE", 29, 11, 100}, {"CNPJ:", "CNPJ", 29, 15, 50},
                  {"E-mail..:", "EMAIL", 29, 19, 100}, {"Telefone:", "TELEFONE", 85, 15, 45}};
    for (const auto& l : linhas) {
        // A copy of the pointer for the lambdas. The array itself goes away with the constructor,
        // but the literal it points to does not.
        const char* chave = l.chave;
        const auto vazio = [this, chave] { return m_dados.value(QLatin1String(chave)).isEmpty(); };
        cab.addExpression(l.x, l.y, 16, 4, [vazio, t = QString::fromUtf8(l.rotulo)] { return vazio() ? QString() : t; }).font = rotulo;
        cab.addExpression(l.x + 16, l.y, l.w - 16, 4, d(chave)).font = valor;
    }
    cab.addExpression(L - 50, 1, 49, 6, d("CODIGOCPS")).setFont(Font(QStringLiteral("Arial"), 12, true)).align = Align::Right;
    // Encodes the same attendance number that is printed in figures above it.
    cab.addBarcode(L - 50, 7.5, 49, 10.5, BarcodeType::Code128, [this] { return codigoBarras; });
    cab.addLabel(L - 50, 19, 16, 4, QStringLiteral("Data/hora:"), rotulo);
    cab.addExpression(L - 34, 19, 33, 4, [this] { return m_quando.isValid() ? m_quando.toString(QStringLiteral("dd/MM/yyyy hh:mm")) : QString(); })
        .font = valor;
    cab.addExpression(0, 25, L, 7, [this] { return w_Titulo; }).setFont(Font(QStringLiteral("Arial"), 13, true)).align = Align::Center;

    // The patient, framed.
    Band& pac = r.addBand(BandType::Title, 26.5);
    // The frame starts at 1 while the caption sits at 0 with a white background, so the caption
    // covers a piece of the top line, as in a group box.
    pac.addShape(0, 1, L, 25, ShapeType::Rectangle);
    pac.addLabel(3, 0, 16, 3, QStringLiteral(" Paciente "), rotulo).background = QColor(Qt::white);
    pac.addLabel(2, 3, 10, 4, QStringLiteral("Nome:"), rotulo);
    pac.addExpression(12, 3, 18, 4, d("CODIGOPAC")).font = valor;
    pac.addExpression(30, 3, 110, 4, d("PACIENTE")).font = Font(QStringLiteral("Arial"), 8, true);
    // The social name is printed only when the MAISDADOSPAC setting is "S"; caption and value test
    // the same flag, so they appear and vanish together.
    pac.addExpression(142, 3, 22, 4, [this] { return m_social ? (m_verso ? QStringLiteral("Nome Solicial:") : QStringLiteral("Nome Social:")) : QString(); })
        .font = rotulo;
    pac.addExpression(164, 3, L - 165, 4, [this] { return m_social ? m_dados.value(QStringLiteral("APELIDO")) : QString(); }).font = valor;
    pac.addLabel(2, 7.5, 10, 4, QStringLiteral("Mãe:"), rotulo);
    pac.addExpression(12, 7.5, 100, 4, d("MAE")).font = valor;
    pac.addLabel(114, 7.5, 16, 4, QStringLiteral("Convenio:"), rotulo);
    pac.addExpression(130, 7.5, L - 131, 4, d("CONVENIO_NOME")).font = valor;
    pac.addExpression(2, 12, 60, 4, [this] { return w_Matricula; }).font = valor;
    pac.addLabel(64, 12, 10, 4, QStringLiteral("Nasc:"), rotulo);
    pac.addExpression(74, 12, 20, 4, d("NASC_TEXTO")).font = valor;
    pac.addLabel(96, 12, 11, 4, QStringLiteral("Idade:"), rotulo);
    pac.addExpression(107, 12, 45, 4, [this] { return w_Idade; }).font = valor;
    pac.addLabel(2, 16.5, 17, 4, QStringLiteral("Ala/Leito:"), rotulo);
    // Ward and bed names at full length take a second line.
    pac.addExpression(19, 16.5, 93, 8, [this] { return w_Leito; }).font = valor;
    // Weight and height belong to the front alone; the back leaves that space empty.
    if (!verso) {
        pac.addLabel(114, 16.5, 10, 4, QStringLiteral("Peso"), rotulo);
        pac.addExpression(124, 16.5, 20, 4, d("PESO")).font = valor;
        pac.addLabel(146, 16.5, 12, 4, QStringLiteral("Altura"), rotulo);
        pac.addExpression(158, 16.5, 20, 4, d("ALTURA")).font = valor;
    }

    if (!verso) {
        // The sections by body system: each cell a caption (may be empty)
        // and a mark label, or a column of the assessment (prefixed "#").
        struct Celula {
            const char* legenda;
            // Besides a mark key and the "#" prefix there is one special name, "@FIO2", whose text
            // is put together from several marks and columns.
            const char* marca;
            // Columns taken, from 1 to 3. A row has three, and a wider cell would run past the
            // edge of the page.
            int colunas;
        };
        struct Secao {
            const char* titulo;
            std::vector<Celula> celulas;
        };
        // The names here must match the keys written by Marcas to the letter, because an unknown
        // key prints a blank cell without any error. Cells flow left to right in the order given,
        // so moving one shifts those after it.
        const std::vector<Secao> secoes = {
            {"Avaliação Neurológica",
             {{"", "CM", 1}, {"", "DM", 1}, {"", "RC", 1}, {"", "POI", 1}, {"", "Orientado", 1}, {"", "Lucido", 1},
              {"Pupilas:", "w_pupilas", 2}, {"", "w_midriase", 1}, {"", "w_FotoReacao", 3}}},
            {"Avaliação Cutânea / Mucosa",
             {{"", "w_lesao", 3}, {"", "w_hidratado", 1}, {"", "w_corado", 1}, {"", "w_icterico", 1}, {"", "w_exantema", 1},
              {"", "w_prurido", 1}, {"", "w_rushcutaneo", 1}, {"", "w_peleintegra", 1}, {"", "w_cianotico", 1}, {"", "w_DAI", 1},
              {"", "w_edemalocal", 3}, {"Outras Dermatites:", "#OUTRASDERMATITES", 3}, {"Outras Lesões da Pele:", "#OUTRASLESOESPELE", 3},
              {"Hiperemia fixa:", "#HIPEREMIAFIXA", 3}}},
            {" Escalas de Risco",
             {{"", "w_Glasgow", 1}, {"", "w_RASS", 1}, {"", "w_RAMSAY", 1}, {"", "w_Mouse", 1}, {"", "w_FLEBITE", 1},
              {"", "w_Broncoaspiracao", 1}, {"", "w_Infeccao", 1}, {"", "x_Fugolin", 1}, {"", "w_Nix", 1}, {"", "w_News", 1},
              {"", "w_Maddox", 1}, {"", "w_Braden", 1}}},
            {"Avaliação Cardiovascular",
             {{"Frequência Cardíaca:", "w_cardiaca", 1}, {"Pressão Arterial:", "w_pressao", 1}, {"Ausculta Cardíaca:", "w_ausculta", 1},
              {"Ritmo:", "#RITMO", 3}}},
            {"Avaliação Respiratória",
             {{"Padrão:", "w_padrao", 1}, {"Artefatos:", "w_Artefato", 2}, {"", "w_nebulizacao", 1}, {"", "w_Traqueostomia", 1},
              {"", "w_mascarareservatorio", 1}, {"", "w_MASCARAVENTURI", 1}, {"", "@FIO2", 1}, {"", "w_respvolume", 1},
              {"Murmúrio Vesicular:", "w_murmurio", 2}, {"Local:", "#LOCALMURMURIO", 1}, {"Ruídos Adventícos:", "w_ruido", 2},
              {"Local:", "#LOCALRUIDOS", 1}, {"Secreção:", "w_secrecao", 1}, {"Aspecto/Quantidade:", "#ASPQUANT", 1},
              {"Tosse:", "w_tosse", 1}}},
            {"Avaliação Gastrointestinal",
             {{"", "w_plano", 1}, {"", "w_flacido", 1}, {"", "w_distendido", 1}, {"", "w_tenso", 1}, {"", "w_doloroso", 1},
              {"", "w_timpanico", 1}, {"", "w_globoso", 1}, {"", "w_ascitico", 1}, {"", "w_Atimpanico", 1}, {"", "w_rha", 1},
              {"", "#RHADIMINUIDO", 1}, {"", "#RHAAUMENTADO", 1}, {"", "w_ResiduoGastrico", 1},
              {"Risco para broncoaspiração", "w_ARB", 2}}},
            {"Nutrição", {{"", "w_dietazero", 3}}},
            {"Avaliação do trato genito-urinário",
             {{"", "w_avaliacaotratogenital", 2}, {"", "w_estimulourina", 1}, {"", "w_metododialitico", 1}, {"", "w_aspectourina", 2},
              {"", "w_volumeurina24", 1}}},
            {"Eliminação Intestinal",
             {{"", "w_eliminacaointestinal", 2}, {"", "w_flatos", 1}, {"", "w_formasevacuacao", 2}, {"", "w_caracteristicas", 3}}},
        };
        // Width of one of the three columns and height of one row.
        const double coluna = L / 3.0, linha = 3.8;
        Band* anterior = &pac;
        for (const Secao& s : secoes) {
            int ocupadas = 0;
            // Counts the columns used, including those left empty when a cell does not fit in the
            // rest of its row. In "Eliminação Intestinal" the widths 2, 1 and 2 fill 5; the next
            // needs 3 and only 1 is left, so that one is skipped and the total becomes 9.
            for (const Celula& c : s.celulas) ocupadas += ocupadas % 3 + c.colunas > 3 ? 3 - ocupadas % 3 + c.colunas : c.colunas;
            // Rounds up to whole rows: 9 columns give 3 rows and 7 would give 3 as well. The
            // height is then 5 for the title, 3.8 a row and 0.8 of margin, 17.2 for three rows.
            const int linhas = (ocupadas + 2) / 3;
            double altura = 5 + linhas * linha + 0.8;
            // The pulse table under the cardiovascular marks.
            const bool pulsos = QLatin1String(s.titulo) == QLatin1String("Avaliação Cardiovascular");
            // One row for the headings and four for the pulses.
            if (pulsos) altura += 5 * linha;
            // An answer too long for its cell wraps; the section and its frame grow.
            Band& b = anterior->addChild(altura);
            b.autoStretch = true;
            b.addShape(0, 0.5, L, altura - 0.5, ShapeType::Rectangle).followsStretch = true;
            b.addLabel(1, 0.8, L - 2, 3.9, QString::fromUtf8(s.titulo), Font(QStringLiteral("Arial"), 8, true)).background = QColor(0xD8, 0xD8, 0xD8);
            int pos = 0;
            for (const Celula& c : s.celulas) {
                // The same wrap as in the counting loop above. The two must stay in step, or the
                // cells would no longer fit the height worked out for the band.
                if (pos % 3 + c.colunas > 3) pos += 3 - pos % 3;
                // pos counts columns from the start of the section: pos 6 is the first column of
                // the third row, at y = 5 + 2 * 3.8 = 12.6. The title bar ends at 4.7, so the
                // first row clears it; the 2 taken off the width leaves a gap between neighbours.
                const double x = 1 + (pos % 3) * coluna, y = 5 + (pos / 3) * linha, w = c.colunas * coluna - 2;
                const QString legenda = QString::fromUtf8(c.legenda);
                // Estimates the caption's width from its length, as 2 plus 1.45 a character, but
                // never more than half the cell so that the value keeps room. "Pupilas:" has 8
                // characters and gets 13.6. Without a caption the value starts at the left edge.
                const double lw = legenda.isEmpty() ? 0 : std::min(w / 2, 2.0 + legenda.size() * 1.45);
                if (!legenda.isEmpty()) b.addLabel(x, y, lw, 3.7, legenda, rotulo);
                const QString marca = QString::fromUtf8(c.marca);
                if (marca == QLatin1String("@FIO2")) {
                    // "Ventilação Mecânica: FIO2 <from> <to> %" only under mechanical ventilation.
                    b.addExpression(x + lw, y, w - lw, 3.7, [this] {
                        // The emptiness of w_vent stands for no ventilation. Otherwise the five
                        // parts are joined with blanks, for example "Ventilação Mecânica: FIO2 40
                        // 60 %".
                        if (marcas.value(QStringLiteral("w_vent")).isEmpty()) return QString();
                        return QStringList{marcas.value(QStringLiteral("w_vent")), marcas.value(QStringLiteral("w_fio")), campo("FIO2EDIT1"),
                                           campo("FIO2EDIT2"), marcas.value(QStringLiteral("w_fio2"))}
                            .join(QLatin1Char(' '));
                    }).font = valor;
                } else if (marca.startsWith(QLatin1Char('#'))) {
                    // Drops the "#" to get the column name. campo takes a char pointer, so the
                    // lambda keeps its own copy of the bytes for as long as the report needs them.
                    const QByteArray col = marca.mid(1).toLatin1();
                    b.addExpression(x + lw, y, w - lw, 3.7, [this, col] { return campo(col.constData()); }).font = valor;
                } else {
                    b.addExpression(x + lw, y, w - lw, 3.7, [this, marca] { return marcas.value(marca); }).font = valor;
                }
                pos += c.colunas;
            }
            if (pulsos) {
                // Starts right below the last row of cells. This section has two rows, so the
                // headings stand at 12.6 and the last pulse at 27.8, inside the height of 32.4.
                double y = 5 + linhas * linha;
                b.addLabel(1, y, 20, 3.7, QStringLiteral("Pulsos:"), rotulo);
                b.addLabel(30, y, 25, 3.7, QStringLiteral("Direito"), rotulo);
                b.addLabel(60, y, 25, 3.7, QStringLiteral("Esquerdo"), rotulo);
                const struct {
                    const char *nome, *dir, *esq;
                } p[] = {{"Carotídeos", "CAROTIDEOSDIR", "CAROTIDEOSESQ"},
                         {"Radiais", "RADIAISDIR", "RADIAISESQ"},
                         {"Femurais", "FEMURAISDIR", "FEMURAISESQ"},
                         {"Pediosos", "PEDIOSOSDIR", "PEDIOSOSESQ"}};
                for (const auto& x : p) {
                    y += linha;
                    b.addLabel(6, y, 24, 3.7, QString::fromUtf8(x.nome), valor);
                    // Copies held by the lambdas, as for the "#" columns.
                    const QByteArray dir(x.dir), esq(x.esq);
                    b.addExpression(30, y, 28, 3.7, [this, dir] { return campo(dir.constData()); }).font = valor;
                    b.addExpression(60, y, 28, 3.7, [this, esq] { return campo(esq.constData()); }).font = valor;
                }
            }
            anterior = &b;
        }
    } else {
        // The back holds the free text in a band that grows with it; the sections and marks of the
        // front are not built.
        Band& evo = pac.addChild(10);
        evo.autoStretch = true;
        evo.addLabel(0, 1, L, 5, QStringLiteral("Evolução"), Font(QStringLiteral("Arial"), 9, true)).background = QColor(0xD8, 0xD8, 0xD8);
        // CONTEUDO holds RTF. It is loaded into a temporary text document and handed to the report
        // as HTML at print time.
        evo.addRichText(0, 6.5, L, 3.5, [this] {
            QTextDocument doc;
            text::rtfToDocument(campo("CONTEUDO"), &doc);
            return doc.toHtml();
        });
        // The author's signature over the line, name, function and council number.
        Band& ass = r.addBand(BandType::Summary, 38);
        // The picture and the line are kept as members because beforePrint shows one or the other.
        // They are set for the back alone, and their one use is in this band.
        m_imagemAssinatura = &ass.addImage(L / 2 - 35, 2, 70, 20, QImage());
        m_imagemAssinatura->keepAspect = true;
        m_linhaAssinatura = &ass.addShape(L / 2 - 45, 23, 90, 0.3, ShapeType::HorizontalLine);
        ass.addExpression(0, 24, L, 4, [this] { return w_usuario; }).setFont(Font(QStringLiteral("Arial"), 8, true)).align = Align::Center;
        ass.addExpression(0, 28, L, 4, [this] { return funcao; }).setFont(valor).align = Align::Center;
        ass.addExpression(0, 32, L, 4, [this] { return coren; }).setFont(valor).align = Align::Center;
        // The choice is made at print time, since the signature is read only after this layout
        // exists. assinaturaImpressa is true when a picture was found: then the picture shows and
        // the line is hidden, otherwise the reverse.
        ass.beforePrint = [this](Band&) {
            m_imagemAssinatura->image = m_assinatura;
            m_imagemAssinatura->visible = assinaturaImpressa;
            m_linhaAssinatura->visible = !assinaturaImpressa;
            return true;
        };
    }

    Band& rod = r.addBand(BandType::PageFooter, 6);
    rod.addShape(0, 0, L, 6, ShapeType::Rectangle);
    // back() is the rectangle added in the line above; it gets the grey fill of the footer.
    rod.items().back()->background = QColor(0xC0, 0xC0, 0xC0);
    rod.addSystemData(1, 1, 30, 4, SystemData::PageNumber, QStringLiteral("Página: %1")).font = valor;
    rod.addLabel(40, 1, 18, 4, QStringLiteral("Atendente:"), rotulo);
    rod.addExpression(58, 1, 90, 4, [this] { return w_Rodape6; }).font = valor;
    rod.addLabel(L - 41, 1, 40, 4, verso ? QStringLiteral("Ficha_AvaliacaoEnf1") : QStringLiteral("Ficha_AvaliacaoEnf"),
                 Font(QStringLiteral("Arial"), 6))
        .align = Align::Right;
}

// Defined here, where report::Report is a complete type, as the deletion by the unique_ptr
// requires.
FichaAvaliacao::~FichaAvaliacao() = default;

// Text of a column in the current row of Evol, so it is meaningful only once QuickRepBeforePrint
// has opened the query.
QString FichaAvaliacao::campo(const char* coluna) const { return db::columnText(Evol, coluna); }

// Loads everything the expressions print. The order matters: the assessment comes first because it
// gives the attendance and the moment, then the attendance's data, and from these the company,
// age, bed and marks or author.
void FichaAvaliacao::QuickRepBeforePrint()
{
    // Closed first so that a further print reads the row again, with the current value of INDICE.
    Evol->close();
    Evol->open();
    if (LeParametro(QStringLiteral("TituloEscalaEnfermagem")).trimmed() == QLatin1String("S")) w_Titulo = QStringLiteral("Escala de Enfermagem");
    m_social = LeParametro(QStringLiteral("MAISDADOSPAC")).trimmed() == QLatin1String("S");
    // An empty column gives 0, which below means that there is no attendance: no bed is looked up
    // and the scales are not queried.
    const qint64 cps = campo("CODIGOCPS").toDouble();
    m_quando = Evol->active() && !Evol->isEmpty() && !Evol->fieldByName(QStringLiteral("DATAHORA"))->isNull()
                   ? Evol->fieldByName(QStringLiteral("DATAHORA"))->asDateTime()
                   : QDateTime();
    // The attendance, patient and insurer of the assessment itself.
    m_dados = favLinha(QStringLiteral("SELECT C.CODIGOCPS, C.CODIGOPAC, C.CONVENIO, C.A_DATAFAT, C.A_HORA, C.MATRICULA AS MATRICULA_CPS, C.PESO, "
                                      "C.ALTURA, P.A_NOME AS PACIENTE, P.NASC, P.MAE, P.APELIDO, P.MATRICULA, P.CARTAO, V.A_NOME AS CONVENIO_NOME, "
                                      "V.EMPRESA FROM CPS1 C INNER JOIN PACIENTE P ON (P.CODIGOPAC = C.CODIGOPAC) "
                                      "LEFT JOIN CONVENIO V ON (V.CONVENIO = C.CONVENIO) WHERE C.CODIGOCPS = :P0"),
                       {cps});
    // The insurer's own company heads the sheet when it names one.
    const QString empresa = m_dados.value(QStringLiteral("EMPRESA"));
    QMap<QString, QString> emp;
    if (empresa.toInt() > 0) emp = favLinha(QStringLiteral("SELECT * FROM EMPRESAS WHERE CODIGO = :P0"), {empresa.toInt()});
    // Falls back to the company with the lowest code, both when the insurer names none and when
    // the one it names has no row.
    if (emp.isEmpty()) emp = favLinha(QStringLiteral("SELECT FIRST 1 * FROM EMPRESAS ORDER BY CODIGO"), {});
    for (const char* c : {"RAZAOSOCIAL", "ENDERECO", "CIDADE", "CNPJ", "EMAIL", "TELEFONE"}) m_dados.insert(QLatin1String(c), emp.value(QLatin1String(c)));
    // Cleared first so that a company without a logo does not print the one from an earlier run.
    m_logo = QImage();
    {
        // Read apart from the other company data because favLinha turns values into trimmed text,
        // which would spoil the bytes of a picture.
        db::Query l(SGBD()->Fatura, SGBD()->TransFatura);
        l.setSql(QStringLiteral("SELECT LOGO FROM EMPRESAS WHERE CODIGO = :C"));
        l.setParam(QStringLiteral("C"), emp.value(QStringLiteral("CODIGO")).toInt());
        l.open();
        // Bytes that cannot be decoded leave the image null, and the header then hides it.
        if (!l.isEmpty() && !l.field(0)->isNull()) m_logo.loadFromData(l.field(0)->asBytes());
    }
    // favLinha stores dates in ISO form, so "1950-03-05T00:00:00" is cut to "1950-03-05" before
    // parsing. A missing date becomes an invalid QDate, which the tests below catch.
    const QDate nasc = QDate::fromString(m_dados.value(QStringLiteral("NASC")).left(10), Qt::ISODate);
    const QDate entrada = QDate::fromString(m_dados.value(QStringLiteral("A_DATAFAT")).left(10), Qt::ISODate);
    m_dados.insert(QStringLiteral("NASC_TEXTO"), nasc.isValid() ? nasc.toString(QStringLiteral("dd/MM/yyyy")) : QString());
    // Emptied first because it is filled only when both dates are valid. The age is counted up to
    // A_DATAFAT and not up to today, so printing the sheet again later shows the same age.
    w_Idade.clear();
    if (nasc.isValid() && entrada.isValid())
        w_Idade = LeParametro(QStringLiteral("idadecompleta")).trimmed() == QLatin1String("S") ? core::IdadeExtenso(nasc, entrada)
                                                                                              : QString::number(core::CalculaIdade(nasc, entrada));
    // Uses the moment of the assessment, so the bed printed is the one at that time even if the
    // patient has moved since.
    w_Leito = cps > 0 && m_quando.isValid() ? LeitoNoMomento(cps, m_quando) : QString();
    w_Matricula = Matricula(m_dados.value(QStringLiteral("MATRICULA_CPS")), m_dados.value(QStringLiteral("MATRICULA")),
                            m_dados.value(QStringLiteral("CARTAO")));
    codigoBarras = m_dados.value(QStringLiteral("CODIGOCPS"));
    // The footer names the user who is logged in, not the author of the assessment; the APELIDO is
    // preferred and the login name is used when there is none.
    const QString apelido = NomeUsuarioLogado().isEmpty() ? QString() : favCampo(*DadosUsuarios()->Vendedor, "APELIDO");
    w_Rodape6 = apelido.isEmpty() ? NomeUsuarioLogado() : apelido;
    if (!m_verso) {
        const QDate dia = m_quando.date();
        // The marks are worked out once here and the cells then read the map. Scale results are
        // those of the day of the assessment; without a valid day or attendance the lambda answers
        // "0" and makes no query.
        marcas = Marcas([this](const char* c) { return campo(c); },
                        [cps, dia](int tipo) { return cps > 0 && dia.isValid() ? ResultadoEscalaDia(cps, dia, tipo) : QStringLiteral("0"); });
    } else {
        // USER1 is the author of the assessment. If the user is not found, name, function and
        // council number become empty, which also clears those of an earlier print.
        const Autor a = LeAutor(campo("USER1").toInt());
        w_usuario = a.nome;
        funcao = a.funcao;
        coren = a.coren;
        // The picture is looked up by the doctor code of the user: 12 asks for "medicos12". The
        // test of achado avoids a lookup with the default code when there is no such user.
        m_assinatura = a.achado ? receita::imagemBanco(QStringLiteral("medicos") + QString::number(a.medico), QStringLiteral("RUBRICA")) : QImage();
        // Without a picture the signature line is drawn for a hand signature.
        assinaturaImpressa = !m_assinatura.isNull();
    }
}

// The entry point for printing. The data must be loaded before layout(), because that is when the
// expressions are evaluated and the growing bands take their height.
report::Document FichaAvaliacao::Documento()
{
    QuickRepBeforePrint();
    return m_relatorio->layout();
}

}  // namespace fichaavaliacao
