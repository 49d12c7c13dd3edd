/*
 * Prints the two sides of the nursing history from a row of his_enfermagem, and the two sides of
 * an admission form to be filled in by hand. The history sides are described as tables of line
 * elements, which the base constructor turns into a chain of bands, while Respostas and Marcados
 * interpret the row's columns for them. Each report is built once in its constructor, and its
 * callbacks read members at layout time. Those members must be filled first: the history needs
 * Abre before Documento, while the admission form loads its heading within Documento itself.
 */
#include "nursing/RelHistoriaEnfer.h"

#include <QtCore/QStringList>
#include <QtCore/QVariant>
#include <QtGui/QColor>
#include <vector>

#include "core/Datas.h"
#include "core/Formatacao.h"
#include "data/DadosUsuarios.h"
#include "data/Parametros.h"
#include "data/U_SGBD.h"
#include "platform/db/ColumnText.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/report/Band.h"
#include "platform/report/Document.h"
#include "platform/report/Item.h"
#include "platform/report/Report.h"
#include "platform/text/Rtf.h"

namespace {

// One element of a line of the history sheets.
struct HisEl {
    // The kind decides which of the two pointers is set: a marked item uses both, the others one,
    // with the unused one null. In the tables below they point at string literals, so an element
    // owns nothing and can be copied freely.
    char tipo;           // 'c' caption, 'f' column text, 'd' column date, 'm' marked item, 'r' worded answer, 'h' heading
    const char* texto;   // caption, item, heading or answer key
    const char* coluna;  // the column of 'f', 'd' and 'm'
    double largura;      // mm
};
using HisLinha = std::vector<HisEl>;

HisEl hC(const char* t, double w) { return {'c', t, nullptr, w}; }
HisEl hF(const char* c, double w) { return {'f', nullptr, c, w}; }
HisEl hM(const char* t, const char* c, double w) { return {'m', t, c, w}; }
// The key must be one that Respostas fills; an unknown key prints blank without any error.
HisEl hR(const char* k, double w) { return {'r', k, nullptr, w}; }
// A heading is a line of its own. The constructor looks at the first element to recognise it and
// skips the rest of the line, so anything placed beside a heading would not print.
HisLinha hH(const char* t) { return {{'h', t, nullptr, 0}}; }

// The front: identification, then the history by subject.
const std::vector<HisLinha>& hisFrente()
{
    // The order here is the order on paper. The widths of a line are laid side by side from the
    // left edge and add up to 190 mm at most, as in 32 + 75 + 17 + 66 for the first one. Marcados
    // reads this same table, so a new marked item needs an entry here and nothing else.
    static const std::vector<HisLinha> l = {
        {hC("Cirurgia Programada:", 32), hF("CIRUPROG", 75), hC("Cirurgião:", 17), hF("CIRUGIAO", 66)},
        {hC("Data da Cirurgia:", 28), {'d', nullptr, "DATCIRUR", 22}, hC("Horário:", 14), hF("HORARIO", 14), hC("Profissão:", 17),
         hF("PROFISSAO", 95)},
        {hC("Idade:", 11), hF("IDADE", 16), hC("Grupo Sanguineo:", 27), hF("GRUSANG", 14), hC("RH:", 7), hF("RH", 14), hC("Peso:", 10),
         hF("PESO", 20)},
        hH("HISTÓRICO SOCIAL"),
        {hC("Residência:", 18), hR("w_Residencia", 30), hC("Meio de Transporte na Alta Hospitalar:", 58), hR("w_Transporte", 30)},
        {hC("Tem Conhecimento Sobre o Procedimento?", 62), hR("w_Conhece", 10), hF("CONPROCDESC", 118)},
        {hC("Tem Dificuldade de Aprendizagem?", 54), hR("w_Aprendizagem", 10), hF("DIFAPRENDESC", 126)},
        {hC("Existe Cuidador Para Acompanhamento no PÓS-OPERATÓRIO?", 88), hR("w_Cuidador", 10), hF("ACOPOSOPEDESC", 92)},
        {hC("Dificuldade de Locomoção?", 40), hR("w_Locomocao", 10), hR("w_Auxilio", 30), hF("DIFLOCMOUT", 110)},
        hH("ESTADO EMOCIONAL"),
        {hM("CALMO", "EEMOCALMO", 26), hM("ANSIOSO", "EEMOANSI", 26), hM("AGITADO", "EEMOAGI", 26), hM("DEPRESSIVO", "EEMODEPRE", 30),
         hC("OUTROS", 13), hF("EEMOOUT", 69)},
        hH("HÁBITOS DE VIDA"),
        {hM("ELITISMO", "HBVIDETILI", 26), hM("TABAGISMO", "HBVIDTABAG", 28), hM("EXERCÍCIOS FÍSICOS", "HBVIDEXEFIS", 40),
         hF("HBVIDEXEFISDES", 96)},
        hH("SONO E REPOUSO"),
        {hM("Sono Repouso", "SONREP", 32), hF("SONREPDESC", 158)},
        hH("ANTECEDENTES FAMILIARES"),
        {hM("DIABETES MELLITUS", "ANFMDIABMEL", 40), hM("CARDIOPATA", "ANFMCARDIO", 30), hM("NEOPLASIA", "ANFMNEOP", 26),
         hF("ANFMNEOPDES", 94)},
        {hM("HIPERTENSÃO", "ANFMHIPERT", 32), hM("PNEUMOPATIA", "ANFMPNEUM", 32), hM("SEM HISTÓRIA", "ANFMSEMHIS", 32), hC("OUTROS", 13),
         hF("ANFMOUT", 81)},
        hH("ANTECEDENTES PATOLÓGICOS"),
        {hM("Diabetes Mellitus", "APATDIAMELLI", 40), hM("Hipertensão", "APATHIPERT", 40)},
        {hM("Cardiopatia", "APATCARDIO", 36), hF("APATCARDIODES", 59), hM("Pneumopatia", "APATPNEU", 36), hF("APATPNEUDES", 59)},
        {hM("Gastro-Instestinal", "APATGASINTES", 36), hF("APATGASINTEDES", 59), hM("Nefropatia", "APATNEFRO", 36), hF("APATNEFRODES", 59)},
        {hM("Neurológicos", "APATNEUR", 36), hF("APATNEURDES", 59), hM("Coluna", "APATCOL", 36), hF("APATCOLDES", 59)},
        {hM("Infecto-Contagiosas", "APATINFCON", 36), hF("APATINFCONDES", 59), hC("OUTROS", 13), hF("APATOUT", 82)},
        hH("ANTECEDENTES CIRÚRGICOS"),
        {hM("Antecedentes Cirúrgicos", "ANTCIRUR", 44), hC("QUAIS?", 12), hF("ANTCIRUGQUAIS", 134)},
        {hM("Intercorrências", "ANTCIRUINTER", 44), hC("QUAIS?", 12), hF("ATCIRUINTQUAIS", 134)},
        hH("ALERGIAS"),
        {hM("Medicamentosa", "ALERMED", 32), hF("ALERMEDES", 63), hM("Alimentar", "ALERALIM", 32), hF("ALERALIMDES", 63)},
        {hM("Ftias Adesivas", "ALERFITADE", 36), hM("Soluções Tópicas", "ALERSOLTOP", 36), hM("Látex", "ALERLAT", 24),
         hM("Desconhece", "ALERDESCO", 30)},
        hH("MANIFESTAÇÕES ALÉRGICAS"),
        {hM("Edema de Glote", "MALEREDEGLO", 34), hM("Anafilaxia", "MALERANAFI", 28), hM("Erupção Cutânea", "MALEREURCUT", 36),
         hM("Edema Facial", "MALEREDEFAC", 30), hC("Outros", 12), hF("MALEROUT", 50)},
        hH("USO DE MEDICAÇÕES"),
        {hM("Uso de Medicações", "USOMEDI", 38), hC("QUAIS?", 12), hF("USOMEDIQUAIS", 140)},
        hH("INGESTA ALIMENTAR"),
        {hM("CONSERVADO:", "INALICONS", 32), hM("DIMINUÍDO", "INALIDIMIN", 28), hM("AUMENTADO", "INALIAUMEN", 30),
         hM("USO DE CAFEÍNA:", "INALIUSOCAF", 36)},
        {hM("Apresenta Dificuldade para Mastigar ou Deglutir?", "INALIMASDEG", 80), hF("INALIMASDEGDES", 110)},
    };
    return l;
}

// The back: eliminations, physical examination, attached exams, observations.
const std::vector<HisLinha>& hisVerso()
{
    // The lines that begin with an empty caption continue the subject above: the blank element, as
    // wide as that subject's caption, keeps their items aligned under it.
    static const std::vector<HisLinha> l = {
        hH("ELIMINAÇÕES"),
        {hC("URINÁRIAS:", 22), hM("NORMAL", "ELURINORM", 24), hM("INCONTINÊNCIA URINÁRIA", "ELURINCOURI", 46),
         hM("CISTOSTOMIA", "ELURICISTO", 30), hC("Outros", 12), hF("ELURIOUTROS7", 56)},
        {hC("INTESTINAIS:", 22), hM("NORMAL", "ELINTNOR", 24), hM("DIARRÉIA", "ELINTDIAR", 24), hF("ELINTDIARDES", 45),
         hM("OBSTIPAÇÃO", "ELINTOBST", 28), hF("ELINTOBSTDES", 47)},
        {hC("", 22), hM("ENTERORRAGIA", "ELINTENTER", 32), hM("SANGRAMENTO RETAL", "ELINTSANGRET", 40), hM("COLOSTOMIA", "ELINTCOLOS", 30)},
        hH("EXAME FÍSICO"),
        {hC("CABEÇA:", 30), hM("Sem Anormalidades", "CBSEMANOR", 38), hM("Alopécia", "CBALOP", 24), hF("CBOUT", 98)},
        {hC("OLHOS:", 30), hM("Sem Anormalidades", "OLHSEMANOR", 38), hM("Cegueira", "OLHCEG", 24), hM("Acuidade Visual", "OLHACUVIS", 32),
         hF("OLHACUVISDES", 30), hF("OLHOUT", 36)},
        {hC("OUVIDOS:", 30), hM("Sem Anormalidades", "OUVSEMANOR", 38), hM("Surdez", "OUVSUR", 22), hM("Acuidade Auditiva", "OUVACAUD", 34),
         hF("OUVACAUDES", 30), hF("OUVOUT", 36)},
        {hC("NARIZ:", 30), hM("Sem Anormalidades", "NARSEMANOR", 38), hM("Desvio Septo", "NARDESEP", 30), hF("NAROUT", 92)},
        {hC("BOCA:", 30), hM("Sem Anormalidades", "BOCSEMANOR", 38), hM("Lesão", "BOCLES", 22), hF("BOCOUT", 100)},
        {hC("DENTES:", 30), hM("Sem Anormalidades", "DENSEMANOR", 38), hM("Ausência Parcial", "DENAUPAR", 34), hM("Ausência Total", "DENAUTOT", 32),
         hM("Prótese", "DENPROT", 24)},
        {hC("PESCOÇO:", 30), hM("Mobilidade Preservada", "PESMOBPRE", 42), hM("Regidez Nuca", "PESRIGNU", 30), hF("PESOUT", 88)},
        {hC("TORAX ANTERIOR E POSTERIOR:", 50), hM("Simétrico", "TORATPTSIME", 28), hM("Assimétrico", "TORATPTASSI", 28)},
        {hC("MUCOSAS:", 30), hM("Normocrêmicas", "MUCNORM", 32), hM("Hipocrômicas", "MUCHIP", 32)},
        {hC("PELE:", 30), hM("Íntegra", "PELINT", 24), hM("Ressecada", "PELRESS", 26)},
        {hC("TURGOR:", 30), hM("Preservado", "TURPRES", 28), hM("Diminuído", "TURDIMI", 26), hC("ELASTICIDADE:", 26),
         hM("Preservada", "ELSPRES", 28), hM("Diminuída", "ELSDIMI", 26)},
        {hC("MAMAS:", 30), hM("Sem Alterações", "MASEMALT", 34), hM("Mastectomia", "MAMAST", 28), hM("Nódulo", "MANOD", 22), hF("MAOUT", 76)},
        {hC("ABDOME:", 30), hM("Plano", "ABDPLA", 20), hM("Distendido", "ABDDIS", 26), hF("ABDOUT", 114)},
        {hC("GENITÁLIA:", 30), hC("Masculina", 18), hM("Sem Anormalidades", "GENMSEMANOR", 38), hM("Fimose", "GENMFIMO", 22),
         hF("GENMOUT", 82)},
        {hC("", 30), hC("Feminina", 18), hM("Sem Anormalidades", "GENFSEMANOR", 38), hM("Lesão", "GENFLES", 22), hF("GENOUT", 82)},
        {hC("ANUS/RETO:", 30), hM("Sem Anormalidades", "ANRESEMANOR", 38), hM("Fissura", "ANREFISS", 22), hM("Hemorródia", "ANREHEM", 26),
         hF("ANREOUT", 74)},
        {hC("MMSS/MMII:", 30), hM("Mobilidade Preservada", "MSMIMOBPRE", 42), hF("MSMIMOBPREDES", 38), hM("Mobilidade Limitada", "MSMIMOBLIM", 38),
         hF("MSMIMOBLIMDES", 42)},
        {hC("", 30), hM("Deformidade", "MSMIDEF", 26), hF("MSMIDEFDES", 28), hM("Edema", "MSMIEDE", 18), hF("MSMIEDEDES", 28),
         hM("Varizes", "MSMIVAR", 20), hF("MSMIVARDES", 40)},
        hH("EXAMES ANEXOS"),
        {hM("RX", "EXANERX", 16), hM("USG", "EXANUSG", 18), hM("MAMOGRAFIA", "EXANMAM", 30), hM("ELETRONEUROMIOGRAFIA", "EXANELE", 46),
         hM("RMN", "EXANRMN", 16), hM("DUPLEX", "EXANDUP", 22), hM("NÃO SE APLICA", "EXANNAOAPLI", 32)},
        {hM("ESTUDO URODINÂMICO", "EXANESTURO", 42), hM("HISTEROSALPINGOGRAFIA", "EXANHIST", 48), hC("Outros", 12), hF("EXANOUT", 88)},
        {hM("ORIENTADO A TRAZER NO DIA", "EXANORTRZDIA", 52), hF("EXANORTRZDIADES", 138)},
    };
    return l;
}

// Text for the heading fields, passed through core::TextoImpresso together with the column's name.
// The answers of the history sheets are read with TRelHistoriaEnferBase::campo, which skips that
// step.
QString hisCampo(db::Query& q, const char* nome) { return core::TextoImpresso(QLatin1String(nome), db::columnText(&q, nome)); }

// The page header the four forms share: logo, company and the title.
void hisCabecalho(report::Band& b, double L, const historiaenf::Cabecalho* c, const QString& titulo, bool comAtendimento)
{
    using namespace report;
    const Font rotulo(QStringLiteral("Arial"), 7, true);
    const Font valor(QStringLiteral("Arial"), 7);
    auto& logo = b.addImage(0, 0, 26, 18, QImage());
    logo.keepAspect = true;
    // The heading is built before any data is loaded, so everything variable is read through c at
    // print time. The Cabecalho behind c has to outlive the report, and the captured reference
    // relies on the band keeping its image item in place. A null logo hides the item.
    b.beforePrint = [c, &logo](Band&) {
        logo.image = c->logo;
        logo.visible = !c->logo.isNull();
        return true;
    };
    // The name starts at 28 and ends at L - 42, which leaves the right corner free for the 40 mm
    // attendance code.
    b.addExpression(28, 0, L - 70, 5, [c] { return c->razaoSocial; }).font = Font(QStringLiteral("Arial"), 11, true);
    // Caption, the member it shows and its place. The width w includes the 16 mm caption: the
    // address starts at 28 with w = 100, so its value starts at 44, is 84 wide and ends at 128,
    // just before the second column at 130.
    const struct {
        const char* rotulo;
        QString historiaenf::Cabecalho::*membro;
        double x, y, w;
    } linhas[] = {{"Endereço:", &historiaenf::Cabecalho::endereco, 28, 6, 100},  {"Cidade..:", &historiaenf::Cabecalho::cidade, 28, 10, 100},
                  {"CNPJ:", &historiaenf::Cabecalho::cnpj, 130, 6, L - 130},      {"Telefone:", &historiaenf::Cabecalho::telefone, 130, 10, L - 130},
                  {"E-mail..:", &historiaenf::Cabecalho::email, 28, 14, 100}};
    for (const auto& l : linhas) {
        b.addLabel(l.x, l.y, 16, 4, QString::fromUtf8(l.rotulo), rotulo);
        b.addExpression(l.x + 16, l.y, l.w - 16, 4, [c, m = l.membro] { return c->*m; }).font = valor;
    }
    // Only the forms that ask for it carry the attendance code in the corner; the history sheets
    // pass false.
    if (comAtendimento)
        b.addExpression(L - 40, 0, 40, 5, [c] { return c->codigocps; }).setFont(Font(QStringLiteral("Arial"), 11, true)).align = Align::Right;
    b.addLabel(0, 19, L, 6, titulo, Font(QStringLiteral("Arial"), 12, true)).align = Align::Center;
    b.addShape(0, 25.5, L, 0.3, ShapeType::HorizontalLine);
}

void hisRodape(report::Report& r, double L, const QString& nome, bool comUsuario)
{
    using namespace report;
    Band& rod = r.addBand(BandType::PageFooter, 6);
    rod.addShape(0, 0, L, 6, ShapeType::Rectangle);
    // Reaches the rectangle as the last item added, so this line must directly follow addShape.
    // The rectangle also comes before the texts so that its grey lies behind them.
    rod.items().back()->background = QColor(0xC0, 0xC0, 0xC0);
    const Font f(QStringLiteral("Arial"), 7);
    rod.addSystemData(1, 1, 30, 4, SystemData::Date, QStringLiteral("'Data: 'dd/MM/yyyy")).font = f;
    rod.addSystemData(32, 1, 30, 4, SystemData::Time, QStringLiteral("'Horário: 'hh:mm")).font = f;
    rod.addSystemData(63, 1, 22, 4, SystemData::PageNumber, QStringLiteral("Página: %1")).font = f;
    // Read at print time rather than when the report is built, because one report object can be
    // laid out several times.
    if (comUsuario) rod.addExpression(86, 1, 70, 4, [] { return NomeUsuarioLogado(); }).font = f;
    rod.addLabel(L - 41, 1, 40, 4, nome, Font(QStringLiteral("Arial"), 6)).align = Align::Right;
}

}  // namespace

namespace historiaenf {

// Turns coded columns into the words that the 'r' elements print, keyed by the names used in the
// tables. It takes a column reader instead of a query, so the rules depend on nothing but the text
// of each column.
QMap<QString, QString> Respostas(const Coluna& c)
{
    QMap<QString, QString> r;
    // Only an exact "S" counts as marked; an empty column or any other letter does not.
    const auto s = [&c](const char* col) { return c(col) == QLatin1String("S"); };
    // The house is tested first, so it wins when both columns are marked. With neither marked the
    // answer stays blank.
    r[QStringLiteral("w_Residencia")] = s("TIPRESID") ? QStringLiteral("Casa") : s("TIPORESIDAPTO") ? QStringLiteral("Apartamento") : QString();
    const QString t = c("TRANSPALTAHOSP");
    // A code outside these four prints blank rather than the raw letter.
    r[QStringLiteral("w_Transporte")] = t == QLatin1String("C")   ? QStringLiteral("Carro")
                                        : t == QLatin1String("T") ? QStringLiteral("Taxi")
                                        : t == QLatin1String("O") ? QStringLiteral("Ônibus")
                                        : t == QLatin1String("A") ? QStringLiteral("Ambulância")
                                                                  : QString();
    // These answers are never blank: everything but "S" becomes "Não", including a column that was
    // left empty.
    const auto simNao = [&s](const char* col) { return s(col) ? QStringLiteral("Sim") : QStringLiteral("Não"); };
    r[QStringLiteral("w_Conhece")] = simNao("CONHEPROCED");
    r[QStringLiteral("w_Locomocao")] = simNao("DIFLOCOM");
    // The learning difficulty and the carer follow their own answers, like their neighbours.
    r[QStringLiteral("w_Aprendizagem")] = simNao("DIFAPREND");
    r[QStringLiteral("w_Cuidador")] = simNao("ACOPOSOPE");
    // The wheelchair takes precedence over the crutches. The aid is read independently of
    // w_Locomocao, so it prints whatever that answer says.
    r[QStringLiteral("w_Auxilio")] = s("DIFLOCOMTIPO") ? QStringLiteral("Cadeira de Rodas") : s("DIFLOCOMTIPOM") ? QStringLiteral("Muletas") : QString();
    return r;
}

// Collects the columns marked "S" on one side of the sheet. It walks the same table the bands are
// built from, so the set holds column names exactly as the boxes look them up, and a mark
// belonging to the other side is not reported.
QSet<QString> Marcados(const Coluna& c, bool verso)
{
    QSet<QString> m;
    for (const HisLinha& l : verso ? hisVerso() : hisFrente())
        for (const HisEl& e : l)
            if (e.tipo == 'm' && c(e.coluna) == QLatin1String("S")) m.insert(QLatin1String(e.coluna));
    return m;
}

// Gathers the heading in two steps: the attendance with its patient and insurer, then the company.
// An attendance that is not found leaves the patient fields empty, but the company is still looked
// up, so the form keeps its letterhead.
Cabecalho LeCabecalho(qint64 cps)
{
    Cabecalho c;
    db::Query a(SGBD()->Fatura, SGBD()->TransFatura);
    // The patient is required and the insurer optional: an attendance without a matching insurer
    // still returns its row, with an empty EMPRESA.
    a.setSql(QStringLiteral("SELECT C.CODIGOCPS, C.CODIGOPAC, C.A_DATAFAT, C.A_HORA, P.A_NOME, P.NASC, V.EMPRESA FROM CPS1 C "
                            "INNER JOIN PACIENTE P ON (P.CODIGOPAC = C.CODIGOPAC) LEFT JOIN CONVENIO V ON (V.CONVENIO = C.CONVENIO) "
                            "WHERE C.CODIGOCPS = :C"));
    a.setParam(QStringLiteral("C"), cps);
    a.open();
    // Zero means that no company is known from the insurer; an empty EMPRESA also converts to 0.
    int empresa = 0;
    if (!a.isEmpty()) {
        c.codigocps = hisCampo(a, "CODIGOCPS");
        c.codigopac = hisCampo(a, "CODIGOPAC");
        c.paciente = hisCampo(a, "A_NOME");
        const QDate entrada = a.fieldByName(QStringLiteral("A_DATAFAT"))->asDateTime().date();
        c.dataEntrada = entrada.isValid() ? entrada.toString(QStringLiteral("dd/MM/yyyy")) : QString();
        const db::Field* h = a.fieldByName(QStringLiteral("A_HORA"));
        c.horaEntrada = h->isNull() ? QString() : h->asDateTime().toString(QStringLiteral("hh:mm"));
        const db::Field* n = a.fieldByName(QStringLiteral("NASC"));
        const QDate nasc = n->isNull() ? QDate() : n->asDateTime().date();
        // The age is the one on the day of entry, not today, so a later reprint shows the same
        // value. Without both dates it stays blank. The parameter idadecompleta set to "S" chooses
        // the written-out form over the plain number.
        if (nasc.isValid() && entrada.isValid())
            c.idade = LeParametro(QStringLiteral("idadecompleta")).trimmed() == QLatin1String("S") ? core::IdadeExtenso(nasc, entrada)
                                                                                                  : QString::number(core::CalculaIdade(nasc, entrada));
        empresa = hisCampo(a, "EMPRESA").toInt();
    }
    db::Query e(SGBD()->Fatura, SGBD()->TransFatura);
    // Tries the insurer's company first, then the company with the lowest code, and stops at the
    // first that returns a row. If EMPRESA is 3 and there is no company 3, the first pass comes
    // back empty and the second supplies the heading; with EMPRESA 0 only the second runs.
    for (const bool doConvenio : {true, false}) {
        if (doConvenio && empresa <= 0) continue;
        e.close();
        e.setSql(doConvenio ? QStringLiteral("SELECT FIRST 1 * FROM EMPRESAS WHERE CODIGO = :C") : QStringLiteral("SELECT FIRST 1 * FROM EMPRESAS ORDER BY CODIGO"));
        // The fallback statement has no :C, so the parameter is set only for the first one.
        if (doConvenio) e.setParam(QStringLiteral("C"), empresa);
        e.open();
        if (!e.isEmpty()) break;
    }
    c.razaoSocial = hisCampo(e, "RAZAOSOCIAL");
    c.endereco = hisCampo(e, "ENDERECO");
    c.cidade = hisCampo(e, "CIDADE");
    c.cnpj = hisCampo(e, "CNPJ");
    c.telefone = hisCampo(e, "TELEFONE");
    c.email = hisCampo(e, "EMAIL");
    // A missing column, a null value or bytes that cannot be decoded all leave the logo null, and
    // hisCabecalho then hides it.
    if (e.active() && !e.isEmpty())
        if (const db::Field* f = e.findField(QStringLiteral("LOGO")); f && !f->isNull()) c.logo.loadFromData(f->asBytes());
    return c;
}

}  // namespace historiaenf

// Builds the complete layout for one side before any row is read. Nothing from the database is
// copied into the bands: their callbacks capture this object and fetch from m_query, NOMEPAC,
// respostas and marcados on each layout, which lets one instance print row after row through Abre
// and Documento.
TRelHistoriaEnferBase::TRelHistoriaEnferBase(bool verso, QObject* parent)
    : QObject(parent), m_verso(verso), m_relatorio(std::make_unique<report::Report>())
{
    using namespace report;
    m_query = new db::Query(SGBD()->Fatura, SGBD()->TransFatura, this);
    m_query->setSql(QStringList{QStringLiteral("select * from his_enfermagem"), QStringLiteral("where indice = :indice")});
    Report& r = *m_relatorio;
    r.title = QStringLiteral("HISTÓRICO DE ENFERMAGEM");
    r.setPage(Paper::A4, Orientation::Portrait, {8, 8, 8, 8});
    const double L = r.page().bodyWidth();
    const Font rotulo(QStringLiteral("Arial"), 7, true);
    const Font valor(QStringLiteral("Arial"), 7);
    // The back passes an empty title, so only the front names the form. The address of m_cab stays
    // valid because the report belongs to the same object.
    hisCabecalho(r.addBand(BandType::PageHeader, 27), L, &m_cab, verso ? QString() : QStringLiteral("HISTÓRICO DE ENFERMAGEM"), false);
    // Line after line, each element at its width, each line a band of its
    // own: an answer too long for its box wraps and moves what follows down.
    const std::vector<HisLinha>& linhas = verso ? hisVerso() : hisFrente();
    const double alt = 4.3;
    // On the back this band has no height, but it is still needed: its beforePrint prepares the
    // answers, and the chain of lines hangs from it.
    Band& det = r.addBand(BandType::Title, verso ? 0 : 6);
    // The front names the patient above the history.
    if (!verso) {
        det.autoStretch = true;
        det.addLabel(0, 1, 16, 4, QStringLiteral("Paciente:"), rotulo);
        det.addExpression(16, 1, L - 16, 4, [this] { return NOMEPAC; }).font = Font(QStringLiteral("Arial"), 8, true);
    }
    // Runs ahead of the lines chained below, so the worded answers and marks belong to the row now
    // open. Without it, the 'r' and 'm' elements would print blank or repeat the previous row.
    det.beforePrint = [this](Band&) {
        respostas = historiaenf::Respostas([this](const char* c) { return campo(c); });
        marcados = historiaenf::Marcados([this](const char* c) { return campo(c); }, m_verso);
        return true;
    };
    // Each band is added as a child of the one before it, not of the title band, so the lines
    // follow one another in table order. Every branch below must therefore move anterior on to the
    // band it has just added.
    Band* anterior = &det;
    for (const HisLinha& l : linhas) {
        if (l.front().tipo == 'h') {
            Band& b = anterior->addChild(6);
            b.addLabel(0, 0.8, L, 4.5, QString::fromUtf8(l.front().texto), Font(QStringLiteral("Arial"), 8, true)).background =
                QColor(0xDB, 0xDB, 0xDB);
            anterior = &b;
            continue;
        }
        Band& b = anterior->addChild(alt);
        b.autoStretch = true;
        double x = 0;
        for (const HisEl& e : l) {
            // Cuts an element off at the right edge if its line is wider than the page body. The
            // position x still advances by the full width, so an overlong line would leave nothing
            // for the elements after it.
            const double w = std::min(e.largura, L - x);
            switch (e.tipo) {
            case 'c':
                b.addLabel(x, 0, w, 4, QString::fromUtf8(e.texto), rotulo);
                break;
            case 'f': {
                // The callback keeps its own copy of the column name and reads the value only when
                // the band prints.
                const QByteArray c(e.coluna);
                b.addExpression(x, 0, w, 4, [this, c] { return campo(c.constData()); }).font = valor;
                break;
            }
            case 'd': {
                const QByteArray c(e.coluna);
                // Read from the field itself so that the date has a fixed format without a time. A
                // closed or empty query, an absent column and a null date all print blank.
                b.addExpression(x, 0, w, 4, [this, c] {
                    const db::Field* f = m_query->active() && !m_query->isEmpty() ? m_query->findField(QLatin1String(c)) : nullptr;
                    return f && !f->isNull() ? f->asDateTime().toString(QStringLiteral("dd/MM/yyyy")) : QString();
                }).font = valor;
                break;
            }
            case 'm': {
                const QString c = QLatin1String(e.coluna);
                // The frame is drawn whether or not the item is marked; only the X depends on the
                // set filled by the title band. The 3.6 mm box with a 0.2 mm offset sits centred
                // in the 4 mm line.
                b.addExpression(x, 0.2, 3.6, 3.6, [this, c] { return marcados.contains(c) ? QStringLiteral("X") : QString(); })
                    .setFont(rotulo)
                    .setAlign(Align::Center)
                    .setFrame(Frame::box(0.15));
                // The element's width covers box and caption: 4.4 mm go to the box and its gap, so
                // "CALMO" with 26 mm has 21.6 left for its text. A longer caption needs a larger
                // width in the table.
                b.addLabel(x + 4.4, 0, w - 4.4, 4, QString::fromUtf8(e.texto), valor);
                break;
            }
            case 'r': {
                const QString k = QLatin1String(e.texto);
                // The map is filled only at print time, so the key is captured here and not the
                // answer.
                b.addExpression(x, 0, w, 4, [this, k] { return respostas.value(k); }).font = rotulo;
                break;
            }
            default:
                break;
            }
            x += e.largura;
        }
        anterior = &b;
    }
    // The back closes with observations and signature, chained after the last line so that
    // stretched lines push them down too. The observations are stored as formatted text and are
    // reduced to plain text for the memo.
    if (verso) {
        Band& b = anterior->addChild(31);
        b.autoStretch = true;
        b.addLabel(0, 0.8, L, 4.5, QStringLiteral("OBSERVAÇÕES"), Font(QStringLiteral("Arial"), 8, true)).background = QColor(0xDB, 0xDB, 0xDB);
        b.addMemo(0, 6, L, 18, [this] { return text::plainTextOf(campo("OBSER")); }).font = valor;
        b.addLabel(0, 26, 34, 4, QStringLiteral("ENFERMEIRO\\COREN:"), rotulo);
        b.addExpression(34, 26, 110, 4, [this] { return campo("ENFECOREM"); }).font = valor;
        b.addLabel(146, 26, 10, 4, QStringLiteral("DATA"), rotulo);
        // Blank under the same conditions as the dates in the lines above.
        b.addExpression(156, 26, L - 156, 4, [this] {
            const db::Field* f = m_query->active() && !m_query->isEmpty() ? m_query->findField(QStringLiteral("DATAFIN")) : nullptr;
            return f && !f->isNull() ? f->asDateTime().toString(QStringLiteral("dd/MM/yyyy")) : QString();
        }).font = valor;
    }
    hisRodape(r, L, verso ? QStringLiteral("RelHistoriaEnferVerso") : QStringLiteral("RelHistoriaEnfer"), true);
}

// Defined where report::Report is a complete type, which unique_ptr needs in order to delete it.
TRelHistoriaEnferBase::~TRelHistoriaEnferBase() = default;

// The plain text of a column of the open row, as stored; the comparisons with "S" in Respostas and
// Marcados work on this text.
QString TRelHistoriaEnferBase::campo(const char* coluna) const { return db::columnText(m_query, coluna); }

// Loads one history row and everything that prints around it. The row comes first because the
// patient's name and the heading are found through its CODPAC and CODIGOCPS. Changing the row by
// any other route would leave NOMEPAC and m_cab describing the previous one.
void TRelHistoriaEnferBase::Abre(int indice)
{
    // Closed before the parameter changes, so that the open below fetches the new row.
    m_query->close();
    m_query->setParam(QStringLiteral("indice"), indice);
    m_query->open();
    // The patient's name by the row's patient code; none found: blank.
    NOMEPAC.clear();
    const QString codpac = campo("CODPAC");
    if (!codpac.isEmpty()) {
        db::Query p(SGBD()->Fatura, SGBD()->TransFatura);
        p.setSql(QStringLiteral("SELECT Paciente.A_NOME FROM PACIENTE Paciente WHERE Paciente.CODIGOPAC = :C"));
        p.setParam(QStringLiteral("C"), codpac.toInt());
        p.open();
        NOMEPAC = hisCampo(p, "A_NOME");
    }
    // The heading follows the attendance code, while NOMEPAC follows the patient code. An empty
    // CODIGOCPS becomes 0, and when no attendance matches, the company data still appears.
    m_cab = historiaenf::LeCabecalho(campo("CODIGOCPS").toLongLong());
}

// Can be called repeatedly after Abre. A query closed in the meantime is reopened with its last
// parameter, but the name and the heading are not read again. The query is left open afterwards.
report::Document TRelHistoriaEnferBase::Documento()
{
    if (!m_query->active()) m_query->open();
    return m_relatorio->layout();
}

// Enfer is a second name for the base's query and owns nothing; the base constructor has already
// created it.
TRelHistoriaEnfer::TRelHistoriaEnfer(QObject* parent) : TRelHistoriaEnferBase(false, parent) { Enfer = m_query; }

TRelHistoriaEnferVerso::TRelHistoriaEnferVerso(QObject* parent) : TRelHistoriaEnferBase(true, parent) { Enf = m_query; }

// Builds the blank form. Only the heading and the patient box hold data, read from m_cab and
// w_Idade at print time; the boxes below are fixed text and ruled lines, so the report needs no
// dataset.
TFicha_admissao::TFicha_admissao(bool verso, QObject* parent) : QObject(parent), m_relatorio(std::make_unique<report::Report>())
{
    using namespace report;
    Report& r = *m_relatorio;
    r.title = verso ? QStringLiteral("Ficha Admissão Verso") : QStringLiteral("Admissão de Enfermagem");
    r.setPage(Paper::A4, Orientation::Portrait, {8, 8, 8, 8});
    const double L = r.page().bodyWidth();
    const Font rotulo(QStringLiteral("Arial"), 8, true);
    const Font valor(QStringLiteral("Arial"), 8);
    // The title serves both as report title and as printed heading. The attendance code stands in
    // the corner of the front only.
    hisCabecalho(r.addBand(BandType::PageHeader, 27), L, &m_cab, r.title, !verso);
    Band& pac = r.addBand(BandType::Title, 13);
    pac.addShape(0, 1, L, 11.5, ShapeType::Rectangle);
    // The white background interrupts the top edge of the frame, which runs at 1 mm, behind the
    // caption that covers 0 to 3 mm.
    pac.addLabel(2, 0, 16, 3, QStringLiteral(" Paciente "), Font(QStringLiteral("Arial"), 7, true)).background = QColor(Qt::white);
    pac.addExpression(2, 3, 110, 4, [this] { return m_cab.paciente; }).font = Font(QStringLiteral("Arial"), 9, true);
    pac.addLabel(114, 3, 22, 4, QStringLiteral(" Prontuário:  "), rotulo);
    pac.addExpression(136, 3, 20, 4, [this] { return m_cab.codigopac; }).font = valor;
    pac.addLabel(158, 3, 16, 4, QStringLiteral("Registro:"), rotulo);
    pac.addExpression(174, 3, L - 175, 4, [this] { return m_cab.codigocps; }).font = valor;
    pac.addLabel(2, 7.5, 10, 4, QStringLiteral("Data:"), rotulo);
    pac.addExpression(12, 7.5, 22, 4, [this] { return m_cab.dataEntrada; }).font = valor;
    pac.addLabel(36, 7.5, 14, 4, QStringLiteral("Horario:"), rotulo);
    pac.addExpression(50, 7.5, 14, 4, [this] { return m_cab.horaEntrada; }).font = valor;
    pac.addLabel(66, 7.5, 11, 4, QStringLiteral("Idade:"), rotulo);
    pac.addExpression(77, 7.5, 60, 4, [this] { return w_Idade; }).font = valor;

    // The blank boxes: a heading, the printed prompts and lines to write on.
    struct Caixa {
        // A string literal in UTF-8, hence the fromUtf8 where it is printed.
        const char* titulo;
        QStringList linhas;
        // Number of ruled lines after the prompts; with 0 the box ends at its last prompt.
        int emBranco;
    };
    // The numbers are part of the titles and run on from the front to the back, which starts at 5.
    // A box that is added or moved therefore has to be renumbered by hand on both sides.
    const std::vector<Caixa> caixas =
        verso ? std::vector<Caixa>{
                    {"5 TÓRAX / PADRÃO RESPIRATÓRIO :", {QStringLiteral("( ) Eupneico  ( ) Dispneico  ( ) Taquipneico  ( ) Bradipneico  ( ) O2 ____ l/min")}, 2},
                    {"6 ABDOME :", {QStringLiteral("( ) Plano  ( ) Globoso  ( ) Distendido  ( ) Flácido  ( ) Doloroso  RHA: ( ) Presente  ( ) Ausente")}, 2},
                    {"7 GENITÁLIA", {QStringLiteral("( ) Sem alterações  ( ) Secreção  ( ) Lesão  ( ) SVD")}, 1},
                    {"8 MEMBROS :", {QStringLiteral("( ) Sem alterações  ( ) Edema  ( ) Varizes  ( ) Lesão  ( ) Acesso venoso: ______________")}, 2},
                    {"9 ELIMINAÇÕES :", {QStringLiteral("Urinária: ( ) Espontânea  ( ) SVD  ( ) Fralda     Intestinal: ( ) Presente  ( ) Ausente há ____ dias")}, 1},
                    {"10 NUTRIÇÃO :", {QStringLiteral("( ) Oral  ( ) SNE  ( ) SNG  ( ) Jejum  ( ) NPT     Aceitação: ( ) Boa  ( ) Regular  ( ) Ruim")}, 1},
                    {"11 SONO REPOUSO :", {QStringLiteral("( ) Preservado  ( ) Alterado  ( ) Uso de indutor do sono")}, 1},
                    {"RISCOS", {QStringLiteral("PARA INFECÇÃO :  ( ) Sim  ( ) Não   ______________________________"),
                                QStringLiteral("PARA ÚLCERA DE PRESSÃO  ( ) Sim  ( ) Não   Braden: ________")}, 0},
                    {"PERCEPÇÕES DO ENFERMEIRO", {}, 6},
                }
               : std::vector<Caixa>{
                     {"Identificação", {QStringLiteral("Procedência: ( ) Residência  ( ) Pronto Socorro  ( ) Outro hospital  ( ) Ambulatório"),
                                        QStringLiteral("Acompanhante: _______________________________  Parentesco: ______________")}, 0},
                     {"HISTÓRICO SOCIAL", {QStringLiteral("Escolaridade: __________________  Profissão: __________________  Religião: ______________")}, 1},
                     {"HISTÓRIA DE SAÚDE", {QStringLiteral("Internações anteriores: ( ) Não  ( ) Sim  Motivo: _________________________________"),
                                            QStringLiteral("Hábitos: ( ) Tabagismo  ( ) Etilismo  ( ) Drogas  ( ) Atividade física"),
                                            QStringLiteral("Doenças crônicas: ( ) HAS  ( ) DM  ( ) Cardiopatia  ( ) Pneumopatia  ( ) Outras: ______________"),
                                            QStringLiteral("Alergias: ( ) Não  ( ) Sim  Quais: __________________________________________")}, 1},
                     {"1 AVALIAÇÃO NEUROLÓGICA:", {QStringLiteral("Abertura ocular: ( ) 4 Espontânea  ( ) 3 À voz  ( ) 2 À dor  ( ) 1 Nenhuma"),
                                                   QStringLiteral("Resposta verbal: ( ) 5 Orientado  ( ) 4 Confuso  ( ) 3 Palavras  ( ) 2 Sons  ( ) 1 Nenhuma"),
                                                   QStringLiteral("Resposta motora: ( ) 6 Obedece  ( ) 5 Localiza  ( ) 4 Retira  ( ) 3 Flexão  ( ) 2 Extensão  ( ) 1 Nenhuma"),
                                                   QStringLiteral("GLASGOW = _________________________________"),
                                                   QStringLiteral("Nível de consciência: ( ) Consciente  ( ) Sonolento  ( ) Torporoso  ( ) Comatoso")}, 0},
                     {"SENTIDOS:", {QStringLiteral("( ) Sem alterações  ( ) Déficit visual  ( ) Déficit auditivo  ( ) Usa prótese")}, 1},
                     {"CONDIÇÕES DE PELE :", {QStringLiteral("( ) Íntegra  ( ) Hidratada  ( ) Desidratada  ( ) Corada  ( ) Hipocorada  ( ) Lesões")}, 2},
                     {"CABEÇA E PESCOÇO :", {QStringLiteral("( ) Sem alterações  ( ) Lesões  ( ) Linfonodos palpáveis")}, 2},
                 };
    Band* anterior = &pac;
    for (const Caixa& c : caixas) {
        // 7 mm for the title and margins plus 5.5 for each prompt or ruled line. The abdomen box
        // has one prompt and two ruled lines: 7 + 3 * 5.5 = 23.5 mm. The height follows from the
        // content, so adding a prompt needs no other change.
        const double altura = 7 + (c.linhas.size() + c.emBranco) * 5.5;
        Band& b = anterior->addChild(altura);
        b.addShape(0, 1, L, altura - 1, ShapeType::Rectangle);
        b.addLabel(2, 1.5, L - 4, 4.5, QString::fromUtf8(c.titulo), Font(QStringLiteral("Arial"), 9, true));
        // Prompts and ruled lines share this running position, so the lines begin right where the
        // prompts end. In the abdomen box the prompt stands at 6.5 and the two line slots at 12
        // and 17.5.
        double y = 6.5;
        for (const QString& l : c.linhas) {
            b.addLabel(4, y, L - 8, 4.5, l, valor);
            y += 5.5;
        }
        // The rule lies 4 mm below the top of its slot, leaving room to write above it; the last
        // one in the abdomen box is at 21.5, inside the 23.5 mm band.
        for (int i = 0; i < c.emBranco; ++i, y += 5.5) b.addShape(4, y + 4, L - 8, 0.2, ShapeType::HorizontalLine);
        anterior = &b;
    }
    // Date and signature appear once, at the end of the back, which completes the form.
    if (verso) {
        Band& ass = anterior->addChild(14);
        ass.addLabel(2, 6, 60, 5, QStringLiteral("Data ____/____/____"), valor);
        ass.addLabel(L - 100, 6, 98, 5, QStringLiteral("Assinatura Enfermeiro  ______________________"), valor).align = Align::Right;
    }
    // No user name in this footer: the form is signed by hand.
    hisRodape(r, L, verso ? QStringLiteral("Ficha_admissao_verso") : QStringLiteral("Ficha_admissao_frente"), false);
}

TFicha_admissao::~TFicha_admissao() = default;

// Loads the heading for the attendance and then lays out the report built in the constructor, so
// one instance can print several attendances. The age must be copied before the layout, since the
// patient box shows w_Idade and not m_cab.idade. For an attendance that is not found, the form
// prints with the patient box empty.
report::Document TFicha_admissao::Documento(qint64 cps)
{
    m_cab = historiaenf::LeCabecalho(cps);
    w_Idade = m_cab.idade;
    return m_relatorio->layout();
}
