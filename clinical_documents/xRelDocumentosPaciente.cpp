/*
 * Builds the two pre-anaesthetic forms as report layouts fed by one query row. The base
 * constructor creates the query and an A4 portrait report; each derived constructor then adds its
 * bands, with captions as fixed labels and values as lambdas that read the query when the item is
 * evaluated. The positions are therefore settled at construction, while the row arrives later
 * through Abre, which must run before printing for the values to appear. The same object can be
 * opened again for another row without rebuilding its bands.
 */
#include "clinical_documents/xRelDocumentosPaciente.h"

#include <QtCore/QByteArray>
#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QStringList>
#include <QtCore/QVariant>
#include <algorithm>
#include <functional>
#include <utility>
#include <vector>

#include "clinical_documents/ReceitaComum.h"
#include "data/DadosUsuarios.h"
#include "data/U_SGBD.h"
#include "platform/db/DataSet.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/report/Band.h"
#include "platform/report/Item.h"
#include "platform/report/Report.h"

namespace {

report::Font preAnestFonte(double tamanho = 8, bool negrito = false)
{
    return report::Font(QStringLiteral("Arial"), tamanho, negrito);
}

// "Página:", the logged user's name, the day and the time of printing and the
// maker's label, on every page.
void preAnestRodape(report::Report& r, const QString& nomeLayout)
{
    using namespace report;
    const double L = r.page().bodyWidth();
    Band& b = r.addBand(BandType::PageFooter, 9);
    const Font pequena = preAnestFonte(7);
    b.addShape(0, 0, L, 0.3, ShapeType::HorizontalLine);
    b.addSystemData(0, 1, 22, 3.5, SystemData::PageNumber, QStringLiteral("Página: %1")).font = pequena;
    // The name is read when the item is evaluated, not when the form is built.
    b.addExpression(24, 1, 80, 3.5, [] { return receita::campo(DadosUsuarios()->Vendedor, "A_NOME"); }).font = pequena;
    b.addSystemData(106, 1, 25, 3.5, SystemData::Date, QStringLiteral("'Data: 'dd/MM/yyyy")).font = pequena;
    b.addSystemData(133, 1, 22, 3.5, SystemData::Time, QStringLiteral("'Horário: 'hh:mm")).font = pequena;
    b.addLabel(0, 5, 70, 3, QStringLiteral("Tavrolin - Sistema de Gestão Hospitalar"), preAnestFonte(5));
    b.addLabel(L - 45, 5, 45, 3, nomeLayout, preAnestFonte(5)).align = Align::Right;
}

// A box crossed exactly when the column holds "S" (empty, "N" or anything
// else prints it clear), with its caption.
void preAnestCaixa(report::Band& b, double x, double y, double w, const QString& rotulo, db::Query* q, const QByteArray& coluna)
{
    using namespace report;
    b.addShape(x, y + 0.6, 3, 3, ShapeType::Rectangle);
    // The column name is held by the lambda itself, since it is looked up long after this helper
    // has returned. The upper-casing makes a stored "s" cross the box too.
    b.addExpression(x, y + 0.1, 3, 3.8, [q, coluna] {
         return receita::campo(q, coluna.constData()).toUpper() == QLatin1String("S") ? QStringLiteral("X") : QString();
     }).setFont(preAnestFonte(7, true)).align = Align::Center;
    b.addLabel(x + 4, y, w - 4, 4, rotulo, preAnestFonte(7));
}

// "Caption: text" growing with the text.
void preAnestTexto(report::Band& b, double x, double y, double w, double wRotulo, const QString& rotulo, db::Query* q,
                   const QByteArray& coluna)
{
    // The caption takes wRotulo and the text what is left of w, so wRotulo must stay below w. The
    // callers set autoStretch on the band they pass, so that a long text has room to grow.
    b.addLabel(x, y, wRotulo, 4, rotulo, preAnestFonte(7, true));
    b.addMemo(x + wRotulo, y, w - wRotulo, 4, [q, coluna] { return receita::campo(q, coluna.constData()); }).font = preAnestFonte(7);
}

// A numeric column as text with a decimal comma. A closed query, no row, an unknown column and a
// null all give an empty string, while a stored zero prints "0".
QString preAnestNumero(db::Query* q, const char* coluna)
{
    // The active test comes first, so a query that was never opened is not asked for its rows or
    // fields.
    const db::Field* f = q->active() && !q->isEmpty() ? q->findField(QLatin1String(coluna)) : nullptr;
    if (!f || f->isNull()) return QString();
    // The 'g' format drops trailing zeros and QString::number always writes a point, hence the
    // replacement: 1.70 prints "1,7" and 80 prints "80". Twelve significant digits hide binary
    // rounding noise.
    return QString::number(f->asFloat(), 'g', 12).replace(QLatin1Char('.'), QLatin1Char(','));
}

}  // namespace

TRelPreAnestesico::TRelPreAnestesico(const QString& titulo, const QString& sql, QObject* parent)
    : QObject(parent), m_relatorio(std::make_unique<report::Report>())
{
    // Owned by this object as its QObject parent. The band lambdas keep the bare pointer, so the
    // query must not be replaced after the bands are built.
    Query = new db::Query(SGBD()->Fatura, SGBD()->TransFatura, this);
    Query->setSql(sql);
    m_relatorio->title = titulo;
    // Set here, ahead of the derived constructors' bodies, because they work out their coordinates
    // from bodyWidth().
    m_relatorio->setPage(report::Paper::A4, report::Orientation::Portrait, {10, 8, 10, 8});
}

// Defined here because the header only forward-declares Report, and the unique_ptr needs the
// complete type to delete it. The report goes before the QObject base deletes the query its
// lambdas point to.
TRelPreAnestesico::~TRelPreAnestesico() = default;

// Fetches the row for the layout already built. The SQL given to the constructor must name its
// parameter INDICE, as both forms do.
void TRelPreAnestesico::Abre(int indice)
{
    // Closed first so that a second call takes the new number: the parameter counts at the next
    // open.
    Query->close();
    Query->setParam(QStringLiteral("INDICE"), indice);
    Query->open();
}

// The patient's name comes from a subselect, so an evaluation with no matching patient still
// returns its row, with NOME null.
TRel_AvaliacaoPreAnestesica::TRel_AvaliacaoPreAnestesica(QObject* parent)
    : TRelPreAnestesico(QStringLiteral("Ficha de Avaliação Pré-Anestésica"),
                        QStringLiteral("SELECT A.*, (SELECT P.A_NOME FROM PACIENTE P WHERE P.CODIGOPAC = A.CODIGOPAC) AS NOME\n"
                                       "FROM AVALIA_ANEST A\nWHERE A.INDICE = :INDICE"),
                        parent)
{
    using namespace report;
    // Another name for the base's query, not a second one; the base still owns it.
    Rel_PreAnestesica = Query;
    db::Query* q = Query;
    Report& r = *m_relatorio;
    const double L = r.page().bodyWidth();

    Band& cab = r.addBand(BandType::PageHeader, 35);
    receita::cabecalhoEmpresaEstatistica(cab, L);
    cab.addShape(0, 27, L, 0.3, ShapeType::HorizontalLine);
    cab.addLabel(0, 28.5, L, 6, QStringLiteral("Ficha de Avaliação Pré-Anestésica"), preAnestFonte(12, true)).align = Align::Center;

    Band& topo = r.addBand(BandType::Title, 11);
    topo.addLabel(0, 0, 16, 4.5, QStringLiteral("Paciente:"), preAnestFonte(8, true));
    topo.addExpression(16, 0, L - 16, 4.5, [q] { return receita::campo(q, "NOME"); }).font = preAnestFonte(8);
    // A measure takes 16 mm of caption and 22 of value, 38 in all, which fits the 40 mm step
    // between the first columns. ALTURA goes through preAnestNumero for its decimal comma. PA and
    // MMHG are joined by a slash, so 120 and 80 print "120/80".
    const struct {
        double x;
        const char* rotulo;
        std::function<QString()> valor;
    } medidas[] = {{0, "Peso(Kg)", [q] { return receita::campo(q, "PESO"); }},
                   {40, "Altura(m)", [q] { return preAnestNumero(q, "ALTURA"); }},
                   {80, "PA(mmHg)", [q] { return receita::campo(q, "PA") + QLatin1Char('/') + receita::campo(q, "MMHG"); }},
                   {125, "FC(bpm)", [q] { return receita::campo(q, "FC"); }}};
    for (const auto& m : medidas) {
        topo.addLabel(m.x, 5.5, 16, 4.5, QString::fromUtf8(m.rotulo), preAnestFonte(8, true));
        topo.addExpression(m.x + 16, 5.5, 22, 4.5, m.valor).font = preAnestFonte(8);
    }
    // In a child band of its own, so a long procedure pushes the questionnaire down instead of
    // printing over it.
    Band& proc = topo.addChild(6);
    proc.autoStretch = true;
    preAnestTexto(proc, 0, 1, L, 36, QStringLiteral("Procedimento Proposto:"), q, "PROCPROPOSTO");

    // The clinical questionnaire: each group's boxes two to a line, the
    // groups in two columns.
    struct Caixa {
        const char* rotulo;
        const char* coluna;
        const char* texto = nullptr;   // printed beside, on a line of its own
    };
    // A group is placed whole in one column, its boxes in the order listed.
    struct Grupo {
        const char* titulo;
        std::vector<Caixa> caixas;
    };
    // The numbers are part of the title text and do not follow the position in the list. The order
    // matters for the layout, since a group goes to whichever column is shorter when its turn
    // comes. The second string of a box is the field name looked up in the query, so a caption can
    // be reworded freely but a column name cannot.
    const Grupo grupos[] = {
        {"1.Cardio-circulatório",
         {{"Hipertensão Arterial:", "HIPERTEARTERIAL"}, {"Angina", "ANGINA"}, {"ICC", "ICC"}, {"Coronariopatia", "CORONARIOPATIA"},
          {"Arritmias", "ARRETIMIA", "ARRETIMIA2"}, {"Infarto; Quando?", "INFARTO", "INFARTO_QUANDO"}}},
        {"2. Respiratório",
         {{"Apnéia do Sono", "APNEIASONO"}, {"IVAS Recentes", "IVAS"}, {"Asma", "ASMA"}, {"Tuberculose", "TUBERCULOSE"}, {"DPOC", "DPOC"},
          {"Tosse Persistente", "TOSSE"}, {"Enfisema", "ENFISEMA"}, {"Bronquite Crônica", "BRONQCRONICA"}, {"Bronquiectasia", "BRONQUIECTASIA"}}},
        {"3. Gastrointestinal / hepático",
         {{"Refluxo", "REFLUXO"}, {"Úlcera Péptica", "ULCPEPTICA"}, {"Vômitos Frequentes", "VOMITOS"}, {"Diarréias", "DIARREIAS"},
          {"Hernia de hiato", "HERNIAHIATO"}, {"Gastrite", "GASTRITE"}, {"Hepatite", "HEPATITE"}, {"Cirrose", "CIRROSE"}}},
        {"4. Neurológico", {{"Convulsões", "CONVULSOES"}, {"Cefaléia", "CEFALEIAS"}, {"Paralisias", "PARALISIAS"}, {"D. Neurológicas", "DNEUROLOGICAS"}}},
        {"5. Renal", {{"D. Renais", "DRENAIS"}, {"Diálise", "DIALISE"}, {"Insulficiência Renal", "INSURENAL"}}},
        {"6. Hematológico", {{"Transfusão prévia", "TRANSFUSAO"}, {"Plaquetopatia", "PLAQUETOPATIA"}, {"Anemia", "ANEMIA"}, {"Coagulopatia", "COAGULOPATIA"}}},
        {"7. Músculo esquelético", {{"Dor lombar", "DOR_LOMBAR"}, {"Artrite", "ARTRITE"}, {"Musculodistrofia", "MUSCULODISTROFIA"}}},
        {"8. Endócrino", {{"Diabétes", "DIABETES"}, {"Doença da Tireóide", "DOENTIREOIDE"}}},
        {"10. Infeccioso", {{"HIV", "HIV"}}},
        {"11. Hábitos Sociais", {{"Tabagismo", "TABAGISMO"}, {"Alcoolismo", "ALCOOLISMO"}, {"Drogas ilícitas", "DROGILICITAS"}}},
    };
    Band& det = r.addBand(BandType::Detail, 10);
    det.addShape(0, 0.5, L, 5, ShapeType::Rectangle);
    det.addLabel(0, 1, L, 4, QStringLiteral("AVALIAÇÃO CLÍNICA"), preAnestFonte(9, true)).align = Align::Center;
    // Two columns with a 4 mm gutter, and two boxes to a column line. With L at 190 a column is 93
    // wide and a box gets 46.5.
    const double coluna = (L - 4) / 2, meia = coluna / 2, linha = 4.5;
    // The next free height in the left and right columns, starting below the heading box, which
    // ends at 5.5.
    double y[2] = {7, 7};
    for (const Grupo& g : grupos) {
        // The shorter column takes the group, the left one on a tie. Group 1 brings the left to
        // 40.5 and group 2 the right to 36, so group 3 goes right as well and group 4 returns to
        // the left.
        const int c = y[0] <= y[1] ? 0 : 1;
        const double x = c * (coluna + 4);
        double yy = y[c];
        det.addLabel(x, yy, coluna, 4.5, QString::fromUtf8(g.titulo), preAnestFonte(8, true));
        yy += 5;
        int naLinha = 0;
        for (const Caixa& k : g.caixas) {
            // A line half filled by plain boxes is closed first, or the full-width box would print
            // over it.
            if (k.texto) {
                // The box, and what was written beside it on a line of its own.
                if (naLinha) yy += linha;
                // Back to the left half, so a plain box after the text starts a fresh line.
                naLinha = 0;
                preAnestCaixa(det, x, yy, coluna, QString::fromUtf8(k.rotulo), q, k.coluna);
                yy += linha;
                // The lambda takes its own copy of the name; holding k would refer to grupos,
                // which is gone when the constructor returns.
                const QByteArray texto(k.texto);
                det.addExpression(x + 4, yy, coluna - 4, 4, [q, texto] { return receita::campo(q, texto.constData()); }).font = preAnestFonte(7);
                yy += linha;
                continue;
            }
            // naLinha is 0 for the left half and 1 for the right one.
            preAnestCaixa(det, x + naLinha * meia, yy, meia, QString::fromUtf8(k.rotulo), q, k.coluna);
            if (++naLinha == 2) {
                naLinha = 0;
                yy += linha;
            }
        }
        // An odd number of boxes leaves a line open: the nine of group 2 fill four lines and half
        // of a fifth. Without this step the next group would start on that fifth line.
        if (naLinha) yy += linha;
        y[c] = yy + 1.5;
    }
    // Only now is the height known; the 10 given at creation was provisional. With the groups
    // above the columns end at 98 and 102.5, so the band is 102.5 high whatever the row holds.
    det.height = std::max(y[0], y[1]);

    Band& previa = det.addChild(24);
    previa.autoStretch = true;
    previa.addLabel(0, 0, L, 4.5, QStringLiteral("12. Cirurgia / Anestesia Prévia"), preAnestFonte(8, true));
    preAnestTexto(previa, 0, 5, L, 30, QStringLiteral("Cirurgia anterior"), q, "CIRUGANT");
    // Each text hangs from the band before it, so when one grows the later ones move down with it.
    Band& anest = previa.addChild(5);
    anest.autoStretch = true;
    preAnestTexto(anest, 0, 0.5, L, 30, QStringLiteral("Anestesia anterior"), q, "ANESTANT");
    Band& complicacoes = anest.addChild(5);
    complicacoes.autoStretch = true;
    preAnestTexto(complicacoes, 0, 0.5, L, 30, QStringLiteral("Complicações"), q, "COMPLICACOES");
    // Replaces the 24 given at creation: the text line starts at 5 and is 4 high, so 10 holds it
    // before any stretching.
    previa.height = 10;
    preAnestRodape(r, QStringLiteral("Rel_AvaliacaoPreAnestesica"));
}

// Counts calendar years, then takes one off if the birthday has not come yet in the year of dia.
// Under one year gives "0 anos".
QString TRel_PreAnestesica::idade(const QDate& nascimento, const QDate& dia)
{
    // A day before the birth gives an empty text rather than a negative age.
    if (!nascimento.isValid() || !dia.isValid() || dia < nascimento) return QString();
    int anos = dia.year() - nascimento.year();
    // Born on 20/05/1980, the age on 19/05/2020 is 40 less 1, so "39 anos"; on 20/05/2020 the
    // birthday already counts and it is "40 anos".
    if (dia.month() < nascimento.month() || (dia.month() == nascimento.month() && dia.day() < nascimento.day())) --anos;
    return QString::number(anos) + QStringLiteral(" anos");
}

// The LEFT JOIN keeps a consultation whose patient is not found; the name, sex and birth date are
// then null. After the fixed detail block the form is one long chain of child bands, printed in
// the order they are added.
TRel_PreAnestesica::TRel_PreAnestesica(QObject* parent)
    : TRelPreAnestesico(QStringLiteral("Consulta Pré_Anestésica"),
                        QStringLiteral("SELECT C.*, P.A_NOME AS NOME, P.SEXO, P.NASC\nFROM CONSULTA_ANES C\n"
                                       "LEFT JOIN PACIENTE P ON (P.CODIGOPAC = C.CODIGOPAC)\nWHERE C.INDICE = :INDICE"),
                        parent)
{
    using namespace report;
    ConsultaAnestesica = Query;
    db::Query* q = Query;
    Report& r = *m_relatorio;
    const double L = r.page().bodyWidth();

    // The company heading belongs to the title band here, so it prints once, where the evaluation
    // form repeats it in a page header.
    Band& topo = r.addBand(BandType::Title, 36);
    receita::cabecalhoEmpresaEstatistica(topo, L, QStringLiteral("E-mail..:"));
    topo.addShape(0, 27, L, 0.3, ShapeType::HorizontalLine);
    topo.addLabel(0, 28.5, L, 6, QStringLiteral("Consulta Pré_Anestésica"), preAnestFonte(12, true)).align = Align::Center;

    Band& det = r.addBand(BandType::Detail, 60);
    det.addLabel(0, 0, L, 5, QStringLiteral("Dados Gerais"), preAnestFonte(9, true));
    // The width w covers caption and value together: "Idade:" has 40, of which 11 go to the
    // caption and 29 to the value, ending short of "Sexo:" at 42.
    const auto par = [&det](double x, double y, double wRotulo, double w, const char* rotulo, std::function<QString()> valor) {
        det.addLabel(x, y, wRotulo, 4.5, QString::fromUtf8(rotulo), preAnestFonte(8, true));
        det.addExpression(x + wRotulo, y, w - wRotulo, 4.5, std::move(valor)).font = preAnestFonte(8);
    };
    // Keeps the bare pointer until printing, so it must be given string literals, never the buffer
    // of a temporary.
    const auto col = [q](const char* c) { return [q, c] { return receita::campo(q, c); }; };
    par(0, 6, 16, L, "Paciente:", col("NOME"));
    // The age is that of the consultation's day, so a later reprint shows the same one; today
    // serves only when DATA is empty. As idade is static, the lambda needs no pointer to the form.
    par(0, 11, 11, 40, "Idade:", [q] {
        const QDate dia = receita::campoData(q, "DATA").date();
        return idade(receita::campoData(q, "NASC").date(), dia.isValid() ? dia : QDate::currentDate());
    });
    par(42, 11, 10, 28, "Sexo:", col("SEXO"));
    par(72, 11, 11, 60, "Peso:", col("PESO"));
    // An invalid date turns into an empty text, so a missing DATA prints blank.
    par(134, 11, 10, L - 134, "Data:", [q] { return receita::campoData(q, "DATA").date().toString(QStringLiteral("dd/MM/yyyy")); });
    par(0, 16, 18, L, "Profissão:", col("PROFISSAO"));
    par(0, 21, 31, L, "Cirurgia Proposta:", col("CIRUPROPOSTA"));
    par(0, 26, 40, L, "Resumo da Doença Atual:", col("DOENCATUAL"));
    // The marks of the habits and of the diseases before, printed for "S" only.
    const auto marcas = [&det, q](double y, double x0, double passo, const std::vector<std::pair<const char*, const char*>>& itens) {
        double x = x0;
        for (const auto& [rotulo, coluna] : itens) {
            const QByteArray c(coluna);
            det.addExpression(x, y, 3, 4.5, [q, c] {
                 return receita::campo(q, c.constData()).toUpper() == QLatin1String("S") ? QStringLiteral("X") : QString();
             }).setFont(preAnestFonte(8, true));
            det.addLabel(x + 3.5, y, passo - 4, 4.5, QString::fromUtf8(rotulo), preAnestFonte(8));
            x += passo;
        }
    };
    det.addLabel(0, 32, 40, 4.5, QStringLiteral("HÁBITOS DE VIDA"), preAnestFonte(8, true));
    // From 40 in steps of 30 the five marks start at 40, 70, 100, 130 and 160, so the last one
    // ends at 190.
    marcas(32, 40, 30,
           {{"Etilismo", "ETILISMO"}, {"Tabagismo:", "TABAGISMO"}, {"Drogas:", "DROGAS"}, {"Prática de Esportes", "PRATESPORTE"}, {"Lazer:", "LAZER"}});
    det.addLabel(0, 38, 40, 4.5, QStringLiteral("Doenças Pré-Existentes:"), preAnestFonte(8, true));
    marcas(38, 40, 30, {{"Asma", "ASMA"}, {"Alergia", "ALERGIA"}, {"Diabetes", "DIABETES"}, {"D. Tireóidianas", "DTIREOIDIANAS"}, {"ICC", "ICC"}});
    marcas(43, 40, 30, {{"Angina", "ANGINA"}, {"H. Arterial", "HARTERIAL"}, {"IAM", "IAM"}, {"Hepatite", "HEPATITE"}});
    // The last row of marks ends at 47.5; this replaces the provisional 60.
    det.height = 49;

    // The texts, one growing line each.
    Band* anterior = &det;
    // Adds the line under the last band and makes itself the last, so the order of the calls is
    // the printed order. The common caption width of 52 lines the texts up.
    const auto linhaTexto = [&anterior, q, L](const char* rotulo, const char* coluna, double wRotulo = 52) {
        Band& b = anterior->addChild(5);
        b.autoStretch = true;
        preAnestTexto(b, 0, 0.5, L, wRotulo, QString::fromUtf8(rotulo), q, coluna);
        anterior = &b;
    };
    const auto titulo = [&anterior, L](const char* texto) {
        Band& b = anterior->addChild(6);
        b.addLabel(0, 1, L, 4.5, QString::fromUtf8(texto), preAnestFonte(9, true));
        anterior = &b;
    };
    linhaTexto("Outras Doenças:", "OUTDOENCAS");
    linhaTexto("Viroses na Infância:", "VIROSINFANCIA");
    linhaTexto("Doenças de caráter heredo-familiar:", "HEREDOFAMILIAR");
    linhaTexto("Antecedentes familiares:", "ANTFAMILIARES");
    linhaTexto("Antecedentes Obstétricos:", "ANTOBSTETRICOS");
    linhaTexto("Cirurgias Anteriores:", "CIRUANTERIORES");
    linhaTexto("Anestesias Anteriores:", "ANESANT");
    linhaTexto("Medicação em uso:", "MEDICACAOUSO");
    linhaTexto("Alergia Medicamentos:", "ALERGMEDICACAO");
    titulo("Sinais e Sintomas:");
    linhaTexto("Cabeça:", "CABECA");
    linhaTexto("Pescoço:", "PESCOCO");
    linhaTexto("Tronco:", "TRONCO");
    linhaTexto("Abdômen:", "ABDOMEN");
    linhaTexto("Vias Urinárias:", "VIASURINARIAS");
    linhaTexto("Extremidades:", "EXTREMIDADES");

    // "AO EXAME"
    Band& exame = anterior->addChild(12);
    exame.addLabel(0, 1, L, 4.5, QStringLiteral("AO EXAME"), preAnestFonte(9, true));
    exame.addLabel(0, 6.5, 24, 4.5, QStringLiteral("Dados Vitais:"), preAnestFonte(8, true));
    // Steps of 40 hold 10 of caption and 28 of value. FC is read as a number here, while the
    // evaluation form prints its FC as plain text.
    const struct {
        double x;
        const char* rotulo;
        std::function<QString()> valor;
    } vitais[] = {{26, "F.C.:", [q] { return preAnestNumero(q, "FC"); }},
                  {66, "F.R.:", [q] { return preAnestNumero(q, "FR"); }},
                  {106, "P.A.:", [q] { return receita::campo(q, "PA"); }}};
    for (const auto& v : vitais) {
        exame.addLabel(v.x, 6.5, 10, 4.5, QString::fromUtf8(v.rotulo), preAnestFonte(8, true));
        exame.addExpression(v.x + 10, 6.5, 28, 4.5, v.valor).font = preAnestFonte(8);
    }
    // A band added without the helpers has to be made the last one by hand; otherwise the next
    // text would hang from the band before it.
    anterior = &exame;
    linhaTexto("Ap. Respiratório:", "APRESPIRATORIO");
    linhaTexto("Ap. Cardiovascular:", "APCARVASCULAR");
    linhaTexto("Ap. Gastro-intestinal: ", "APGASINTESTINAL");
    linhaTexto("Ap. Genitutinário:", "APGENITURINARIO");
    linhaTexto("MMSS e MMII:", "MMSS_MMII");
    linhaTexto("Sistema Nervoso:", "SISNERVOSO");
    Band& exames = anterior->addChild(11);
    exames.addLabel(0, 1, L, 4.5, QStringLiteral("Exames Realizados:"), preAnestFonte(8, true));
    const char* const laboratorio[][2] = {{"HT", "HT"}, {"HG", "HG"}, {"LEUCOGRAMA", "LEUCOGRAMA"}, {"GLICEMIA", "GLICEMIA"}, {"COAGULOGRAMA", "COAGULOGRAMA"}};
    double x = 0;
    for (const auto& l : laboratorio) {
        // The caption's width is estimated at 2 mm a letter plus 3: "HT" gets 7 and "LEUCOGRAMA"
        // 23. With 20 for the value and a gap of 2, HT starts at 0, HG at 29 and LEUCOGRAMA at 58.
        const double w = QString::fromLatin1(l[0]).size() * 2.0 + 3;
        exames.addLabel(x, 6, w, 4.5, QString::fromLatin1(l[0]), preAnestFonte(8, true));
        // c copies the pointer to the literal, which outlives the local table.
        exames.addExpression(x + w, 6, 20, 4.5, [q, c = l[1]] { return preAnestNumero(q, c); }).font = preAnestFonte(8);
        x += w + 22;
    }
    // As after "AO EXAME", the chain goes on from this band.
    anterior = &exames;
    linhaTexto("Outros:", "OUTROS");
    linhaTexto("Observações:", "OBSERVACAO");
    linhaTexto("Anestesia Poposta:", "ANESPROP");
    linhaTexto("ASA:", "ASA");
    // The consent is fixed text that prints whatever the row holds; the band stretches if it wraps
    // beyond its 12 mm.
    Band& termo = anterior->addChild(16);
    termo.autoStretch = true;
    termo.addMemo(0, 2, L, 12,
                  QStringLiteral("Consentimento do Paciente: Declaro que todas as informações dadas são verdadeiras, que estou informado(a) sobre "
                                 "as alternativas e riscos da anestesia, variando desde a lesão dos dentes até eventos com risco de óbito. "
                                 "Consinto na realização das mesma, bem como autorizo a transfusão de sangue ou derivados se houver necessidade."))
        .font = preAnestFonte(8);
    preAnestRodape(r, QStringLiteral("Rel_PreAnestesica"));
}
