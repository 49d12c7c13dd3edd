/*
 * Turns one skin-lesion row into Portuguese print lines, reading it through the lookups the caller
 * passes and keeping no state of its own. Ticks count as set when their trimmed text is "S", and
 * choices are numbers from 1 that pick a phrase from a list. The Braden path runs from totalBraden
 * through faixaBraden and linhaBraden into textoAvaliacao. The order of the statements and tables
 * is the order on paper. textoLesao gives tagged lines that lesaoHtml then colours, while the size
 * of textoMedidas is what gradeAprazamento expects as its argument.
 */
#include "wound_care/TextoPrevencao.h"

#include <initializer_list>
#include <utility>

namespace prevencao {

const char* const colunasBraden[6] = {"PERCEPCAOSENSORIAL", "UMIDADEPELE", "ATIVIDADEFISICA", "MOBILIDADE", "NUTRICAO", "FRICCAO"};

namespace {

// Decodes a literal as UTF-8, so the accents come out right only while this source is stored and
// compiled as UTF-8. Column names go the other way, as plain char pointers.
QString u8p(const char* t) { return QString::fromUtf8(t); }
QString separadorPrev() { return QString(58, QLatin1Char('-')); }
bool marcadoPrev(const Texto& t, const char* c) { return t(c).trimmed() == QLatin1String("S"); }

// Formats a date column, or gives an empty string when the date is invalid or its year is 1900 or
// earlier. A stored 30/12/1899 therefore prints as nothing, and callers can join the result
// without testing it.
QString dataPrev(const Data& data, const char* c, const char* formato)
{
    const QDateTime d = data(c);
    return d.isValid() && d.date().year() > 1900 ? d.toString(QLatin1String(formato)) : QString();
}

// Uses the same year limit as dataPrev. The two must change together, or a line would be printed
// for a date that then comes out blank.
bool temDataPrev(const Data& data, const char* c)
{
    const QDateTime d = data(c);
    return d.isValid() && d.date().year() > 1900;
}

// The text of a one-character code among its options; empty for another value.
QString opcaoPrev(const Texto& t, const char* c, std::initializer_list<const char*> textos)
{
    // Empty or non-numeric text leaves ok false, and the range test keeps the pointer arithmetic
    // below inside the list.
    bool ok = false;
    const int v = t(c).trimmed().toInt(&ok);
    if (!ok || v < 1 || v > int(textos.size())) return {};
    // Codes start at 1 and the list at 0, hence the minus one: GRAU_QUEIMADURA "2" takes begin() +
    // 1, which is " de segundo grau". Reordering a caller's list changes the meaning of codes
    // already stored.
    return u8p(*(textos.begin() + (v - 1)));
}

// Gives a suffix that carries its own leading dash, ready to follow the name of the lesion. An
// empty result also serves textoLesao as a condition: several lesion types print their name line
// only when this is not empty.
QString agudaCronica(const Texto& t)
{
    const QString v = t("TIPOLESAO").trimmed();
    if (v == QLatin1String("1")) return QStringLiteral(" - Aguda");
    if (v == QLatin1String("2")) return QString::fromUtf8(" - Crônica");
    return {};
}

}  // namespace

// Sums all or nothing: the first item that does not parse ends the loop without a total, so a
// half-filled scale cannot pass for a low score, which would read as high risk. Items 2, 2, 2, 2,
// 2 and 1 give 11. The range of each item is not checked here.
std::optional<int> totalBraden(const Texto& texto)
{
    int total = 0;
    for (const char* c : colunasBraden) {
        bool ok = false;
        const int v = texto(c).trimmed().toInt(&ok);
        if (!ok) return std::nullopt;
        total += v;
    }
    return total;
}

// The limits are tested in ascending order, so each branch needs just its upper bound. A total of
// 11 fails <= 9, passes <= 12 and gives "10 a 12 risco elevado - Total: 11". Moving a branch would
// break the bands.
QString faixaBraden(int total)
{
    QString t;
    if (total <= 9) t = QStringLiteral("<= 9 risco muito elevado - Total: ");
    else if (total <= 12) t = QStringLiteral("10 a 12 risco elevado - Total: ");
    else if (total <= 14) t = QStringLiteral("13 a 14 risco moderado - Total: ");
    else if (total <= 18) t = QStringLiteral("15 a 18 risco leve - Total: ");
    else t = QStringLiteral("19 a 23 sem risco - Total: ");
    return t + QString::number(total);
}

QString linhaBraden(const Texto& texto)
{
    const std::optional<int> total = totalBraden(texto);
    // Tests whether a total exists, not whether it differs from zero, because the condition is on
    // the optional itself.
    return total ? faixaBraden(*total) : QString();
}

// Builds three blocks, each closed by a dashed rule and a blank line: admission, Braden and daily
// inspection. The headings stay even when nothing under them is filled in.
QStringList textoAvaliacao(const Texto& t)
{
    QStringList l;
    // Whatever is not "S", an empty column included, prints as admitted without a lesion.
    l << (t("ADMTLESAO").trimmed() == QLatin1String("S") ? u8p("  Admissão: Admitido com Lesão") : u8p("  Admissão: Admitido sem Lesão"));
    // With an incomplete scale linhaBraden gives an empty string, so the label stands alone on its
    // line.
    l << separadorPrev() << QString() << QStringLiteral("# Escala de Braden #") << QStringLiteral("  Escala de Braden: ") + linhaBraden(t);
    l << separadorPrev() << QString() << u8p("# Inspeção diária de pele #");
    // Pairs of column and printed text. A new tick needs just a new pair, placed where its line
    // should appear.
    const std::pair<const char*, const char*> flags[] = {{"IDPTURGORMANTIDOS", "  Turgor e elesticidade mantidos"},
                                                         {"IDPTURGORDIMINUIDO", "  Turgor e elasticidade diminuidos"},
                                                         {"IDPPELEINTEGRA", "  Pele íntegra"},
                                                         {"EDEMA", "  Edema"},
                                                         {"PELESECADESCAMA", "  Pele seca descamada"},
                                                         {"IDPDERMATITEC", "  Dermatite Associada a Incontinência - DAI"}};
    for (const auto& [c, texto] : flags)
        if (marcadoPrev(t, c)) l << u8p(texto);
    const std::pair<const char*, const char*> textos[] = {
        {"OUTRASDERMATITES", "  Outras dermatites: "}, {"IDPOUTRASEDIT", "  Outras lesões de pele: "}, {"HIPEREMIAFIXA", "  Hiremia fixa: "}};
    // The trimmed text decides whether the line appears, but the stored text is printed as typed,
    // with its spaces.
    for (const auto& [c, rotulo] : textos)
        if (!t(c).trimmed().isEmpty()) l << u8p(rotulo) + t(c);
    l << separadorPrev() << QString();
    return l;
}

// Lists the measures under fixed headings that appear even when their block is empty. The number
// of lines varies with the answers, so the schedule grid has to be sized from the list returned
// for the same row.
QStringList textoMedidas(const Texto& t, const Data& data)
{
    const auto dia = [&data](const char* c) { return dataPrev(data, c, "dd/MM/yyyy"); };
    // Adds an installation and change line when at least one of the two dates is usable. The
    // missing one stays blank: with an installation on 10/03/2026 alone, the line ends in
    // "10/03/2026, Troca: ".
    const auto par = [&](QStringList& l, const char* rotulo, const char* instalacao, const char* troca) {
        if (temDataPrev(data, instalacao) || temDataPrev(data, troca))
            l << u8p(rotulo) + dia(instalacao) + QStringLiteral(", Troca: ") + dia(troca);
    };
    QStringList l;
    l << u8p("# Medidas de Prevenção/Prescrição #");
    const QString colchao = t("ICPIRAMIDAL").trimmed();
    // Codes other than 1 and 2 print no mattress line. Without a date the parentheses remain, with
    // nothing between them.
    if (colchao == QLatin1String("1") || colchao == QLatin1String("2"))
        l << u8p("  Instalação de colchão: ") + (colchao == QLatin1String("1") ? QStringLiteral("Piramidal") : u8p("Pneumático")) +
                 QStringLiteral(" (") + dia("ICPIRAMIDALDATA") + QStringLiteral(")");
    if (!t("PPOSSEAEDIT").trimmed().isEmpty()) l << u8p("  Proteger proeminências ósseas, região: ") + t("PPOSSEAEDIT");
    par(l, "  Pelicula de poliuretano não esteril: Instalação->", "POFTINSTALACAO", "POFTTROCA");
    par(l, "  Protetor de calcâneos: Instalação->", "POPCINSTALACAO", "POPCTROCA");
    l << separadorPrev() << QString() << QStringLiteral("# Reposicionamento no leito #");
    // The angle is read only under the tick, so an angle left behind without it prints nothing. A
    // ticked row whose angle is neither 1 nor 2 still gets the general instruction.
    if (marcadoPrev(t, "REPOCABECEIRA")) {
        const QString grau = t("REPOCABEGRAU").trimmed();
        l << (grau == QLatin1String("1")   ? u8p("  Manter cabeceira elevada 30º")
              : grau == QLatin1String("2") ? u8p("  Manter cabeceira elevada 45º")
                                           : QStringLiteral("  Manter cabeceira elevada"));
    }
    if (marcadoPrev(t, "REPOPC")) l << u8p("  Mudança de decúbito de 2/2 horas");
    if (marcadoPrev(t, "REPOALIVIOD")) l << u8p("  Alívio de pressão a 30º de 2/2 horas");
    if (marcadoPrev(t, "REPOMOVIMENTACAO")) l << u8p("  Estimular movimentação ativa");
    l << separadorPrev() << QString() << u8p("# Reposicionar tubos e fixações #");
    par(l, "  Fixador SNE: Instalação->", "FIXADORSNE", "FIXADORSNETROCA");
    par(l, "  Fixador TQT: Instalação->", "FIXADORTQT", "FIXADORTQTTROCA");
    par(l, "  Fixador CVC: Instalação->", "FIXADORCVC", "FIXADORCVCTROCA");
    par(l, "  Fixador TOT: Instalação->", "FIXADORTOT", "FIXADORTOTTORCA");
    par(l, "  Fixador SVF: Instalação->", "FIXADORSVF", "FIXADORSVFTROCA");
    par(l, "  Fixador de Drenos: Instalação->", "FIXADORDRENO", "FIXADORDRENOTROCA");
    l << separadorPrev() << QString() << u8p("# Penso cirúrgico #");
    // Either a place or an installation date brings the line out. A change date alone does not,
    // unlike the pairs handled by par.
    if (!t("PPECVC").isEmpty() || temDataPrev(data, "PPECVCINSTALADO"))
        l << u8p("  Película de poliuretano estéril p CVC: Local-> ") + t("PPECVC") + u8p(" Instalação->") + dia("PPECVCINSTALADO") +
                 QStringLiteral(", Troca: ") + dia("PRECVCTROCA");
    if (!t("PPCA").isEmpty() || temDataPrev(data, "PPCAINSTALADO"))
        l << u8p("  Película de poliuretano com coxim absorvente: Local-> ") + t("PPCA") + u8p(" Instalação->") + dia("PPCAINSTALADO") +
                 QStringLiteral(", Troca: ") + dia("PPCATROCA");
    l << separadorPrev() << QString() << u8p("# Higiêne, hidratação e manejo da umidade da pele #");
    if (!t("HIDRATOPICA").trimmed().isEmpty()) l << u8p("  Hidratação tópica com: ") + t("HIDRATOPICA");
    const std::pair<const char*, const char*> flags[] = {{"HIDRATACAOINT", "  Higiene íntima com água e sabão a cada troca de fralda"},
                                                         {"HIDRATACAOTROCAFRALDA", "  Intensificar troca de fralda"},
                                                         {"PAOXIDOZINCO", "  Óxido de Zinco"},
                                                         {"PACREMEBAR", "  Creme barreira"},
                                                         {"PABEPANTOL", "  Bepantol a cada troca de fralda"},
                                                         {"PPS", "  Película protetora spray"},
                                                         {"LHI", "  Lenço de higiêne íntima"}};
    for (const auto& [c, texto] : flags)
        if (marcadoPrev(t, c)) l << u8p(texto);
    // Carries hour and minute, unlike the other dates here, since the sentence sets a change every
    // 24 hours from that moment.
    if (temDataPrev(data, "DISPURINARIO"))
        l << u8p("  Dispositivo urinário instalado em: ") + dataPrev(data, "DISPURINARIO", "dd/MM/yyyy HH:mm") + QStringLiteral(", trocar a cada 24 horas.");
    l << separadorPrev();
    return l;
}

// Counting from 1 leaves out the first measure line, which is the heading. Five measure lines give
// four grid rows, while 0 or 1 gives an empty list.
QStringList gradeAprazamento(int linhasMedidas)
{
    QStringList g;
    for (int i = 1; i < linhasMedidas; ++i) g << QStringLiteral("__|__|__|__|__|__|__|__|__|__|__|__ ");
    return g;
}

// Walks the lesion types first and the characteristics after them. Types are independent ticks, so
// one region may list several. The result is never empty, because the blank line and the second
// heading are added whatever the row holds.
std::vector<LinhaLesao> textoLesao(const Texto& t)
{
    std::vector<LinhaLesao> l;
    const auto linha = [&l](const QString& s) { l.push_back({s, false}); };
    const QString ac = agudaCronica(t);
    if (marcadoPrev(t, "TLCIRURGICA") && !ac.isEmpty()) {
        l.push_back({QString::fromUtf8("    TIPO DE LESÃO"), true});
        linha(u8p("Cirúrgica") + ac);
    }
    // Degree and cause are optional tails with their own separators: codes 2 and 1 give
    // "Queimadura de segundo grau, etiologia térmica", and without codes just "Queimadura"
    // remains. The acute or chronic suffix is not used for burns.
    if (marcadoPrev(t, "TLQUEIMADURA"))
        linha(QStringLiteral("Queimadura") + opcaoPrev(t, "GRAU_QUEIMADURA", {" de primeiro grau", " de segundo grau", " de terceiro grau"}) +
              opcaoPrev(t, "ETIOLOGIA", {", etiologia térmica", ", etiologia elétrica", ", etiologia química", ", etiologia radioativa"}));
    if (marcadoPrev(t, "TLDESISCENCIA") && !ac.isEmpty()) linha(u8p("Deiscência") + ac);
    if (marcadoPrev(t, "TLFISTULA") && !ac.isEmpty()) linha(u8p("Fístula") + ac);
    // Printed even without the acute or chronic suffix, unlike dehiscence and fistula above.
    // TRAUMATICA "3" with no TIPOLESAO gives "Traumática, Contusa".
    if (marcadoPrev(t, "TLTRAUMATICA"))
        linha(u8p("Traumática") + ac +
              opcaoPrev(t, "TRAUMATICA", {", Incisa", ", Perfurante", ", Contusa", ", Corcontusa", ", Transfixante", ", Escoriação"}));
    if (marcadoPrev(t, "TLULCERAPRE")) {
        if (!ac.isEmpty()) linha(u8p("Úlcera por pressão") + ac);
        const QString c = opcaoPrev(t, "ULCERAPRESSAO",
                                    {"Categoria I - Hiperemia Fixa", "Categoria II - Flictema rompido ou Íntegro",
                                     "Categoria III - Tecido subcutânceo ou gordura", "Categoria IV - Músculo, fáscia, osso, tendão e articulação",
                                     "Úlcera não estadiável", "Lesão tissular profunda"});
        if (!c.isEmpty()) linha(c);
    }
    if (marcadoPrev(t, "TLPDIABETICO")) {
        if (!ac.isEmpty()) linha(u8p("Pé diabético") + ac);
        // The stored code is one ahead of the printed grade, as the list starts at grade 0: code 1
        // prints "Grau 0" and code 6 prints "Grau 5".
        const QString g = opcaoPrev(t, "PDIABETICO",
                                    {"Grau 0 - Risco elevado, ausência de úlcera (calosidades, dedos em garras ou outras anormalidades ósseas)",
                                     "Grau 1 - Úlcera superficial, não infectada", "Grau 2 - Úlcera profunda, ausência de abscesso ou osteomielite",
                                     "Grau 3 - Úlcera profunda com osteomielite ou formação de abscesso",
                                     "Grau 4 - Gangrena localizada (dedo, parte dianteira do pé ou calcanhar)", "Grau 5 - Gangrena em todo o pé"});
        if (!g.isEmpty()) linha(g);
    }
    if (marcadoPrev(t, "TLVASCULOGENICA")) {
        if (!ac.isEmpty()) linha(u8p("Vasculogênica") + ac);
        const QString v = opcaoPrev(t, "VASCULOGENICA", {"Venosa", "Arterial", "Mista"});
        if (!v.isEmpty()) linha(v);
    }
    // There is no tick to test for this one: the typed text itself decides.
    if (!t("TLOUTROSEDIT").trimmed().isEmpty()) linha(QStringLiteral("Outros: ") + t("TLOUTROSEDIT"));
    if (marcadoPrev(t, "TLOSTOMIA")) {
        if (!ac.isEmpty()) linha(QStringLiteral("Estoma") + ac);
        const QString e = opcaoPrev(t, "OSTOMIA", {"Traqueostomia", "Colostomia", "Jejunostomia", "Ileostomia"});
        if (!e.isEmpty()) linha(e);
        const std::pair<const char*, const char*> flags[] = {{"OSTDP", "Dermatite Periestomal"}, {"OSTRETRA", "Retração"},   {"OSTNECRO", "Necrose"},
                                                             {"OSTINF", "Infecção"},              {"OSTPROLAP", "Prolapso"},   {"OSTHP", "Hérnia Periestomal"},
                                                             {"OSTHEMORR", "Hemorragia"},         {"OSTSA", "Sem Alterações"}};
        for (const auto& [c, texto] : flags)
            if (marcadoPrev(t, c)) linha(u8p(texto));
    }
    linha(QString());
    l.push_back({QString::fromUtf8("    CARACTERISTICAS DA LESÃO"), true});
    const QString carga = opcaoPrev(t, "CARGABAC", {"Limpa", "Contaminada", "Infectada", "Colonizada"});
    if (!carga.isEmpty()) linha(QStringLiteral("Carga Bacteriana: ") + carga);
    QString medida;
    if (!t("LARGURA").isEmpty()) medida += QStringLiteral("Largura: ") + t("LARGURA");
    if (!t("COMPRIMENTO").isEmpty()) medida += QStringLiteral(", Comprimento: ") + t("COMPRIMENTO");
    if (!t("PROFUNDIDADE").isEmpty()) medida += QStringLiteral(", Profundidade: ") + t("PROFUNDIDADE");
    if (!medida.isEmpty()) linha(medida);
    // Each border text starts with a space, so the ticked ones can be chained straight after the
    // label: "Borda Fixas Maceradas". The label is added last, so no ticks means no line.
    QString bordas;
    const std::pair<const char*, const char*> borda[] = {{"BORDASF", " Fixas"},       {"BORDASLIV", " Livres"}, {"BORDASMAC", " Maceradas"},
                                                         {"BORDASDES", " Descoladas"}, {"BORDASINT", " Íntegras"}, {"BORDASHIPER", " Hiperemiadas"}};
    for (const auto& [c, texto] : borda)
        if (marcadoPrev(t, c)) bordas += u8p(texto);
    if (!bordas.isEmpty()) linha(QStringLiteral("Borda") + bordas);
    QString leito;
    const std::pair<const char*, const char*> cor[] = {{"COLORNEGRO", "Negro - Tecido necrótico;"},
                                                       {"COLORAMAR", "Amarelo - Tecido desvitalizado, esfacelo;"},
                                                       {"COLORVERM", "Vermelho - Tecido granulação;"},
                                                       {"COLORVERDE", "Verde - Infectado;"},
                                                       {"COLORROSA", "Tecido - rosa palida;"}};
    for (const auto& [c, texto] : cor)
        if (marcadoPrev(t, c)) leito += u8p(texto);
    if (!leito.isEmpty()) linha(u8p("Coloração do leito: ") + leito);
    const QString exs = opcaoPrev(t, "QNTEXSUDATO", {"Ausente", "Mínima", "Moderado", "Abundante"});
    if (!exs.isEmpty()) linha(QStringLiteral("Quantidade do exsudato: ") + exs);
    // Unlike borders and bed colours, which are gathered into one line, each ticked aspect gets a
    // line of its own with the label repeated.
    const std::pair<const char*, const char*> aspecto[] = {{"ASPSEROSO", "Seroso"},
                                                           {"ASPPURULENTO", "Purulento"},
                                                           {"ASPSANGUI", "Sanguinolento"},
                                                           {"ASPSEROSAN", "Serosanguinolento"},
                                                           {"ASPPIOSAN", "Piosanguinolento"}};
    for (const auto& [c, texto] : aspecto)
        if (marcadoPrev(t, c)) linha(QStringLiteral("Aspecto do exsudato: ") + u8p(texto));
    if (marcadoPrev(t, "ASPOUTROS")) linha(QStringLiteral("Aspecto do exsudato:") + t("ASPOUTROSEDIT"));
    const QString dor = opcaoPrev(t, "DOR", {"Sem", "Leve", "Moderado", "Intenso", "Insuportável"});
    if (!dor.isEmpty()) linha(QStringLiteral("Dor: ") + dor);
    const QString odor = opcaoPrev(t, "ODOR", {"Ausente", "Leve", "Moderado", "Intenso"});
    if (!odor.isEmpty()) linha(QStringLiteral("Odor: ") + odor);
    return l;
}

QString lesaoHtml(const std::vector<LinhaLesao>& linhas)
{
    QString h;
    for (const LinhaLesao& l : linhas) {
        // Escaping must come before the spaces are replaced: the other way round, the ampersand of
        // each "&nbsp;" would itself be escaped and show as text. Non-breaking spaces keep the
        // indentation of the headings, which HTML would otherwise collapse.
        const QString t = l.texto.toHtmlEscaped().replace(QLatin1Char(' '), QStringLiteral("&nbsp;"));
        h += l.titulo ? QStringLiteral("<span style=\"color:#0000ff;font-weight:bold\">") + t + QStringLiteral("</span><br/>")
                      : QStringLiteral("<span style=\"color:#000000\">") + t + QStringLiteral("</span><br/>");
    }
    return h;
}

}  // namespace prevencao
