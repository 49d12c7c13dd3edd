/*
 * Turns the coded columns of one wound row into Portuguese text. Two separate walks read the row
 * through the same callable: textoPrescricao builds the prescription as plain strings, and
 * descricao builds the wound's description as styled lines, which descricaoHtml then wraps as rich
 * text. Small lookup helpers translate a stored code to its wording and give empty text for a code
 * they don't know, so a block can test the result to decide whether its line is written. Lines are
 * appended as the code runs, so moving a block moves its text in the output. No state is kept
 * between calls.
 */
#include "wound_care/TextoCurativo.h"

#include <initializer_list>
#include <utility>

namespace curativo {

namespace {

// Holds bare pointers and owns nothing. The tables here are built from string literals, which live
// as long as the program, so a temporary list passed to opcaoTexto is fine.
struct OpcaoTexto {
    // Compared as Latin-1, so codes should stay plain ASCII.
    const char* codigo;
    // Decoded as UTF-8, which the accented wording needs.
    const char* texto;
};

// The text of the option whose code the column holds; empty for any other value.
QString opcaoTexto(const Coluna& coluna, const char* nome, std::initializer_list<OpcaoTexto> opcoes)
{
    // Read once before the loop, so a lookup calls the column reader a single time however long
    // its table is.
    const QString v = coluna(nome);
    // The match is exact and the first one wins: "1" matches "1", but "01" or "1 " would not.
    for (const OpcaoTexto& o : opcoes)
        if (v == QLatin1String(o.codigo)) return QString::fromUtf8(o.texto);
    // A null string counts as empty and adds nothing when appended, so callers can chain optional
    // parts without testing each one.
    return {};
}

// Only an upper-case "S" counts as marked; "N", "s" and an empty column are all unmarked.
bool marcadoTexto(const Coluna& coluna, const char* nome) { return coluna(nome) == QLatin1String("S"); }

}  // namespace

// Walks the products in a fixed order and adds a line only for what the row holds, so a row with
// nothing filled in gives an empty list.
QStringList textoPrescricao(const Coluna& c)
{
    QStringList l;
    // Gives the prefix and the quantity, or nothing at all when the column is empty, so no
    // dangling label is printed. With QUANTGAZE "3" the gauze line ends in ", quant. 3". A "0" is
    // not empty and is printed as a quantity.
    const auto quant = [&c](const char* nome, const char* prefixo) {
        const QString q = c(nome);
        return q.isEmpty() ? QString() : QString::fromUtf8(prefixo) + q;
    };
    if (marcadoTexto(c, "SLPROTOSAN")) l << QStringLiteral("Polihexanida e biguanida (PHMB)");
    if (marcadoTexto(c, "SLSOROFISI")) {
        // Volume and units are both optional additions to the product. TIPOSOLUCAO "2" with
        // QUANTSOLUCAO "4" gives "Solução Fisiológica 0,9%, 250ml, 4 unid.".
        QString t = QString::fromUtf8("Solução Fisiológica 0,9%");
        t += opcaoTexto(c, "TIPOSOLUCAO", {{"0", ", 50ml"}, {"1", ", 100ml"}, {"2", ", 250ml"}, {"3", ", 500ml"}});
        // Trimmed before the test, so a column of blanks doesn't produce a bare " unid.".
        const QString q = c("QUANTSOLUCAO").trimmed();
        if (!q.isEmpty()) t += QStringLiteral(", ") + q + QStringLiteral(" unid.");
        l << t;
    }
    // A quantity without its product says nothing on its own: such lines are left out.
    const QString gaze = opcaoTexto(c, "GAZES",
                                    {{"0", "Gaze rayon com AGE, tam. 7,5x7,5"},
                                     {"1", "Gaze rayon com AGE, tam. 7,5x15"},
                                     {"5", "Gaze rayon com petrolato 7,6 x 7,6"},
                                     {"3", "Gaze rayon com petrolato 7,5 x 20"}});
    if (!gaze.isEmpty()) l << gaze + quant("QUANTGAZE", ", quant. ");
    if (marcadoTexto(c, "PHMBAQUASPRAY")) l << QStringLiteral("PHMB Spray");
    if (marcadoTexto(c, "PHMBAQUAGEL")) l << QStringLiteral("PHMB Gel");
    if (marcadoTexto(c, "ACIDOGRAXOS")) l << QString::fromUtf8("AGE Óleo");
    {
        // Built ahead of the choice because the three variants share it; it reaches the list only
        // if one of them matches.
        const QString sufixo = quant("QUANTANGINATO", "-Qtde.:");
        const QString tipo = c("ALGINATOS"), tam = c("ALGINATOSTAMANHO");
        QString t;
        // The tape (type "2") comes in one size and ignores ALGINATOSTAMANHO. The plate (type "1")
        // needs size "1" or "2"; with another size t stays empty and no line is written.
        if (tipo == QLatin1String("2")) t = QString::fromUtf8("Alginato de cálcio fita - 44cm/2g") + sufixo;
        else if (tipo == QLatin1String("1") && tam == QLatin1String("1")) t = QString::fromUtf8("Alginato de cálcio placa - Tamanho: 10 x 10") + sufixo;
        else if (tipo == QLatin1String("1") && tam == QLatin1String("2")) t = QString::fromUtf8("Alginato de cálcio placa - Tamanho: 15 x 15") + sufixo;
        if (!t.isEmpty()) l << t;
    }
    {
        const QString t = opcaoTexto(c, "HIDROGEL", {{"1", "Hidrogel estéril"}, {"2", "Hidrogel não estéril"}});
        if (!t.isEmpty()) l << t;
    }
    {
        QString t = opcaoTexto(c, "FILMES",
                               {{"1", "Película de poliuretano (não estéril)"},
                                {"2", "Película de poliuretano (estéril)"},
                                {"3", "Película de poliuretano c/ coxin absorvente"}});
        // Quantity and size depend on the film type and are dropped without it. The quantity goes
        // before the size: type "2", quantity "1" and size "3" give "Película de poliuretano
        // (estéril), quant. 1, 10x12".
        if (!t.isEmpty()) {
            t += quant("QUANTFILME", ", quant. ");
            t += opcaoTexto(c, "FILMESTAMANHO",
                            {{"1", ", 5x10"}, {"2", ", 6,5x5"}, {"3", ", 10x12"}, {"4", ", 12x25"}, {"5", ", 15,5x8"}, {"6", ", 25x10"}, {"7", ", 15x20"}});
            l << t;
        }
    }
    {
        const QString tipo = opcaoTexto(c, "HIDROCOLOIDES",
                                        {{"1", "Carboximetilcelulose placa transparente- Tamanho: "},
                                         {"2", "Carboximetilcelulose placa com alginato- Tamanho: "}});
        const QString tam = opcaoTexto(c, "HIDROCOLOIDESTAMANHO", {{"1", "9 x 14"}, {"2", "10 x 10"}, {"3", "15 x 15"}, {"4", "20 x 20"}});
        // The type's wording ends in "Tamanho: ", so the line is written only when the size is
        // known too.
        if (!tipo.isEmpty() && !tam.isEmpty()) l << tipo + tam + quant("QUANTFILMEH", "-Qtde:");
    }
    {
        const QString tam = opcaoTexto(c, "ESPUMATAMANHO",
                                       {{"1", "5 x 6"}, {"2", "9 x 9"}, {"3", "10 x 10"}, {"4", "10 x 20"}, {"5", "12,5 x 12,5"},
                                        {"6", "17,5 x 17,5"}, {"7", "22,5 x 22,5"}, {"8", "15 x 15"}, {"9", "23x23,2"}});
        // No type column is read here: the size alone decides whether the foam is listed.
        if (!tam.isEmpty()) l << QStringLiteral("Espuma com borda adesiva-Tamanho: ") + tam + quant("QUANTESPUMA", "-Qtde:");
    }
    if (marcadoTexto(c, "ESPALLECAVITY")) l << QStringLiteral("Espuma para cavidade");
    {
        QString t = opcaoTexto(c, "TERAPIAPRESSAONEGATIVA", {{"1", "VAC Espuma simples"}, {"2", "VAC Espuma com prata"}});
        // The foam type carries the line; size, quantity and reservoir are each optional. Type
        // "1", size "2", quantity "1" and reservoir "2" give "VAC Espuma simples média, quant. 1,
        // reservatório 500ml".
        if (!t.isEmpty()) {
            t += opcaoTexto(c, "TAMESPUMA1", {{"1", " pequena"}, {"2", " média"}, {"3", " grande"}});
            t += quant("QUANTESPUMA1", ", quant. ");
            t += opcaoTexto(c, "RESESPUMA1", {{"1", ", reservatório 300ml"}, {"2", ", reservatório 500ml"}, {"3", ", reservatório 1000ml"}});
            l << t;
        }
    }
    {
        const QString nome = opcaoTexto(c, "COBERTURA",
                                        {{"1", "Hidrofibra com prata"}, {"2", "Espuma com prata"}, {"3", "Malha com prata nanocristalina"},
                                         {"4", "Alginato com prata"}, {"5", "Carvão com prata"}});
        const QString tam = opcaoTexto(c, "COBERTURATAMANHO", {{"1", "10 x 10 "}, {"2", "10,5 x 10,5"}, {"3", "15 x 15"}, {"4", "19 x 10,5"}});
        // As with the hydrocolloids, name and size must both be known, since the label "Tamanho: "
        // joins them.
        if (!nome.isEmpty() && !tam.isEmpty()) l << nome + QStringLiteral("- Tamanho: ") + tam + quant("QUANTPRATA", ", quant. ");
    }
    {
        const QString t = opcaoTexto(c, "TERAPIACOMPRESSIVA", {{"1", "Compressão inelástica"}, {"2", "Compressão elástica"}});
        if (!t.isEmpty()) l << t;
    }
    {
        const QString t = opcaoTexto(c, "ATADURACREPOM",
                                     {{"1", "Atadura de Crepom 10x10"}, {"2", "Atadura de Crepom 15x15"}, {"3", "Atadura de Crepom 20x20"}});
        // The size is part of the option's wording, so one code settles both product and size.
        if (!t.isEmpty()) l << t + quant("QUANTGAZE2", ", quant. ");
    }
    // These four gauzes have no marker column: the quantity itself is the switch, and any
    // non-empty value, "0" included, prints the line.
    if (!c("GAZEESTERIL").isEmpty()) l << QString::fromUtf8("Gaze estéril 7,5 x 7,5 - Qtde.:") + c("GAZEESTERIL");
    if (!c("ZOLBECPEQUENO").isEmpty()) l << QStringLiteral("Gaze algodoada pequena - Qtde.:") + c("ZOLBECPEQUENO");
    if (!c("ZOLBECMEDIO").isEmpty()) l << QString::fromUtf8("Gaze algodoada média - Qtde.:") + c("ZOLBECMEDIO");
    if (!c("ZOLBECGRANDE").isEmpty()) l << QStringLiteral("Gaze algodoada grande - Qtde.:") + c("ZOLBECGRANDE");
    {
        // "A cada 2 dias" (code 6) is worded like the other intervals.
        QString intervalo = opcaoTexto(c, "TEMPOTROCA",
                                       {{"1", "diário"}, {"6", "a cada 2 dias"}, {"2", "a cada 3 dias"}, {"3", "a cada 5 dias"}, {"4", "a cada 7 dias"}});
        // Code "5" is deliberately absent from the table above: it means a free-text interval,
        // taken from its own column. If that text is empty, no interval line is written.
        if (c("TEMPOTROCA") == QLatin1String("5")) intervalo = c("TEMPOTROCAOUTROS");
        if (!intervalo.isEmpty()) l << QStringLiteral("Intervalo de Troca: ") + intervalo;
    }
    {
        // Read before any line is added, because the heading has to come first and depends on
        // them.
        const bool cultura = marcadoTexto(c, "OCINDCULTFERIDA"), cirurgia = marcadoTexto(c, "OCAVACIRURGERAL"),
                   nutricao = marcadoTexto(c, "OCAVALIANUTRI");
        const QString outros = c("OCOUTROSEDIT");
        if ((marcadoTexto(c, "OCOUTROS") && !outros.isEmpty()) || cultura || cirurgia || nutricao) l << QStringLiteral("OUTRAS CONDUTAS");
        if (cultura) l << QStringLiteral("Indico cultura da ferida");
        if (cirurgia) l << QString::fromUtf8("Sugiro avaliação com Cirurgia Geral");
        if (nutricao) l << QString::fromUtf8("Solicito avaliação nutricional");
        if (!outros.isEmpty()) l << outros;
    }
    // The heading and the text are two separate entries of the list, added together or not at all.
    if (!c("OBSERVACAO").isEmpty()) l << QString::fromUtf8("OBSERVAÇÕES") << c("OBSERVACAO");
    return l;
}

// Goes from the kinds of lesion marked, through the stoma block, to the wound's characteristics.
// Several kinds can be marked at once, and each adds its own lines. The result always has at least
// one line, because the characteristics heading is added unconditionally.
std::vector<LinhaDescricao> descricao(const Coluna& c)
{
    using E = LinhaDescricao::Estilo;
    std::vector<LinhaDescricao> l;
    const auto linha = [&l](const QString& t, E e = E::Normal) { l.push_back({t, e}); };
    // Joins a lesion's name with acute or chronic, as in "Fístula - Aguda". TIPOLESAO is a single
    // column, so all the kinds marked in a row share the same suffix. Any other value gives empty
    // text, and the caller decides what that means: linhaTipo writes no line, while the traumatic
    // lesion falls back to its bare name.
    const auto tipo = [&c](const char* nome) {
        const QString t = c("TIPOLESAO");
        if (t == QLatin1String("1")) return QString::fromUtf8(nome) + QStringLiteral(" - Aguda");
        if (t == QLatin1String("2")) return QString::fromUtf8(nome) + QString::fromUtf8(" - Crônica");
        return QString();
    };
    const auto linhaTipo = [&](const char* nome) {
        const QString t = tipo(nome);
        if (!t.isEmpty()) linha(t);
    };
    // Writes the option as a line of its own; an unknown or empty code leaves no blank line
    // behind.
    const auto linhaOpcao = [&](const char* coluna, std::initializer_list<OpcaoTexto> opcoes) {
        const QString t = opcaoTexto(c, coluna, opcoes);
        if (!t.isEmpty()) linha(t);
    };
    if (marcadoTexto(c, "TLCIRURGICA")) linhaTipo("Cirúrgica");
    // A burn doesn't use TIPOLESAO; its degree and cause qualify it instead, each optional. Degree
    // "2" and cause "1" give "Queimadura de segundo grau, etiologia térmica".
    if (marcadoTexto(c, "TLQUEIMADURA"))
        linha(QStringLiteral("Queimadura") +
              opcaoTexto(c, "GRAU_QUEIMADURA", {{"1", " de primeiro grau"}, {"2", " de segundo grau"}, {"3", " de terceiro grau"}}) +
              opcaoTexto(c, "ETIOLOGIA",
                         {{"1", ", etiologia térmica"}, {"2", ", etiologia elétrica"}, {"3", ", etiologia química"}, {"4", ", etiologia radioativa"}}));
    if (marcadoTexto(c, "TLDESISCENCIA")) linhaTipo("Deiscência");
    if (marcadoTexto(c, "TLFISTULA")) linhaTipo("Fístula");
    if (marcadoTexto(c, "TLTRAUMATICA")) {
        QString t = tipo("Traumática");
        // Keeps the line when TIPOLESAO is not set, so the mechanism still has a name to follow.
        // TRAUMATICA "3" gives "Traumática, Contusa", or "Traumática - Aguda, Contusa" when
        // TIPOLESAO is "1".
        if (t.isEmpty()) t = QString::fromUtf8("Traumática");
        linha(t + opcaoTexto(c, "TRAUMATICA",
                             {{"1", ", Incisa"}, {"2", ", Perfurante"}, {"3", ", Contusa"}, {"4", ", Corcontusa"}, {"5", ", Transfixante"}, {"6", ", Escoriação"}}));
    }
    if (marcadoTexto(c, "TLULCERAP")) {
        linhaTipo("Úlcera por pressão");
        linhaOpcao("ULCERAPRESSAO", {{"1", "Categoria I - Hiperemia Fixa"},
                                     {"2", "Categoria II - Flictema rompido ou Íntegro"},
                                     {"3", "Categoria III - Tecido subcutânceo ou gordura"},
                                     {"4", "Categoria IV - Músculo, fáscia, osso, tendão e articulação"},
                                     {"5", "Úlcera não estadiável"},
                                     {"6", "Lesão tissular profunda"}});
    }
    if (marcadoTexto(c, "TLPDIABETICO")) {
        linhaTipo("Pé diabético");
        // The stored code is one above the printed grade: "1" is Grau 0 and "6" is Grau 5. Keep
        // that offset in mind when changing the table.
        linhaOpcao("PEDIABETICO",
                   {{"1", "Grau 0 - Risco elevado, ausência de úlcera (calosidades, dedos em garras ou outras anormalidades ósseas)"},
                    {"2", "Grau 1 - Úlcera superficial, não infectada"},
                    {"3", "Grau 2 - Úlcera profunda, ausência de abscesso ou osteomielite"},
                    {"4", "Grau 3 - Úlcera profunda com osteomielite ou formação de abscesso"},
                    {"5", "Grau 4 - Gangrena localizada (dedo, parte dianteira do pé ou calcanhar)"},
                    {"6", "Grau 5 - Gangrena em todo o pé"}});
    }
    if (marcadoTexto(c, "TLVASCULOGENICA")) {
        linhaTipo("Vasculogênica");
        linhaOpcao("VASCULOGENICA", {{"1", "Venosa"}, {"2", "Arterial"}, {"3", "Mista"}});
    }
    // Depends on the text alone, with no marker column. Trimming serves only the test; the text is
    // printed as stored.
    if (!c("REGIAOOUTROS").trimmed().isEmpty()) linha(QStringLiteral("Outros: ") + c("REGIAOOUTROS"));
    if (marcadoTexto(c, "TLOSTOMIA")) {
        linhaTipo("Estoma");
        linhaOpcao("OSTOMIA", {{"1", "Traqueostomia"}, {"2", "Colostomia"}, {"3", "Jejunostomia"}, {"4", "Ileostomia"}});
        // Both stoma headings are written whenever TLOSTOMIA is marked, even if no item below them
        // is.
        linha(QString::fromUtf8("CARACTERÍSTICAS DA ESTOMA "), E::NegritoAzul);
        const std::pair<const char*, const char*> caracteristicas[] = {
            {"OSTDP", "Dermatite Periestomal"}, {"OSTRETRA", "Retração"}, {"OSTNECRO", "Necrose"}, {"OSTINF", "Infecção"},
            {"OSTPROLAP", "Prolapso"},          {"OSTHP", "Hérnia Periestomal"}, {"OSTHEMORR", "Hemorragia"}, {"OSTSA", "Sem Alterações"}};
        // The array's order is the printed order, and each marked characteristic gets its own
        // line.
        for (const auto& [col, texto] : caracteristicas)
            if (marcadoTexto(c, col)) linha(QString::fromUtf8(texto));
        linha(QString::fromUtf8("PRESCRIÇÃO DA ESTOMA"), E::Negrito);
        const std::pair<const char*, const char*> produtos[] = {{"PPERIOSTPASOST", "Pasta para estoma"},
                                                                {"PPERIOSTPOOST", "Pó para estoma"},
                                                                {"PPERIOSTLENCO", "Lenço para estoma"},
                                                                {"PPERIOSTSPRAY", "Película protetora spray"}};
        for (const auto& [col, texto] : produtos)
            if (marcadoTexto(c, col)) linha(QString::fromUtf8(texto));
        if (marcadoTexto(c, "PPERIOSTOUTROS")) linha(QStringLiteral("Outros: ") + c("PPERIOSTOUTROEDIT"));
    }
    // Outside any condition: the lines from here on apply to every kind of lesion.
    linha(QString::fromUtf8("CARACTERISTICAS DA LESÃO"), E::Negrito);
    linhaOpcao("CARGABAC", {{"1", "Carga Bacteriana: Limpa"},
                            {"2", "Carga Bacteriana: Contaminada"},
                            {"3", "Carga Bacteriana: Infectada"},
                            {"4", "Carga Bacteriana: Colonizada"}});
    {
        const QString larg = c("LARGURA"), comp = c("COMPRIMENTO"), prof = c("PROFUNDIDADE");
        // The three measures share one line, which is left out only when all of them are empty; a
        // "0" counts as a measure. With all three filled in it reads like "Largura: 3,
        // Comprimento: 5, Profundidade: 1", with no unit added.
        if (!larg.isEmpty() || !comp.isEmpty() || !prof.isEmpty()) {
            QString t;
            if (!larg.isEmpty()) t += QStringLiteral("Largura: ") + larg;
            if (!comp.isEmpty()) t += QStringLiteral(", Comprimento: ") + comp;
            if (!prof.isEmpty()) t += QStringLiteral(", Profundidade: ") + prof;
            linha(t);
        }
    }
    {
        QString t;
        const std::pair<const char*, const char*> bordas[] = {{"BORDAFIXA", " Aderida"},       {"BORDADESC", " Descolada"},
                                                              {"BORDALIVRES", " Hiperqueratose"}, {"BORDAEPTELIZADA", " Epitelizada"},
                                                              {"BORDAMACERADA", " Macerada"},     {"BORDAHIPER", " Hiperemiada"},
                                                              {"BORDAEPIBOLIA", " Epibolia"},     {"BORDAERITEMA", " Eritema"}};
        // Marked edges accumulate on a single line. Each wording starts with its own space, which
        // separates it from "Borda" and from the one before: descolada and macerada with TIPOBORDA
        // "I" give "Borda Descolada Macerada, irregular".
        for (const auto& [col, texto] : bordas)
            if (marcadoTexto(c, col)) t += QString::fromUtf8(texto);
        t += opcaoTexto(c, "TIPOBORDA", {{"R", ", regular"}, {"I", ", irregular"}});
        if (!t.isEmpty()) linha(QStringLiteral("Borda") + t);
    }
    {
        QString t;
        const std::pair<const char*, const char*> cores[] = {{"COLORNEGRO", "Negro - Tecido necrótico;"},
                                                             {"COLORAMA", "Amarelo - Tecido desvitalizado, esfacelo;"},
                                                             {"COLORVER", "Vermelho - Tecido granulação;"},
                                                             {"EPITELIZACAO", "Rosa - Epitelizado;"},
                                                             {"COLORVERDE", "Verde - Infectado;"},
                                                             {"HIPERGRANULACAO", "Tecido - hipergranulação;"},
                                                             {"COLORROSA", "Tecido - rosa palida;"}};
        // The colours also share one line; the semicolon ending each wording is what separates
        // them, so a new entry needs one too.
        for (const auto& [col, texto] : cores)
            if (marcadoTexto(c, col)) t += QString::fromUtf8(texto);
        if (!t.isEmpty()) linha(QString::fromUtf8("Coloração do leito: ") + t);
    }
    linhaOpcao("QNTEXSUDATO", {{"1", "Quantidade do exsudato: Ausente"},
                               {"2", "Quantidade do exsudato: Mínima"},
                               {"3", "Quantidade do exsudato: Moderado"},
                               {"4", "Quantidade do exsudato: Abundante"}});
    const std::pair<const char*, const char*> aspectos[] = {{"ASPSEROSO", "Aspecto do exsudato: Seroso"},
                                                            {"ASPPURULENTO", "Aspecto do exsudato: Purulento"},
                                                            {"ASPSANGUI", "Aspecto do exsudato: Sanguinolento"},
                                                            {"ASPSERO", "Aspecto do exsudato: Serosanguinolento"},
                                                            {"ASPPIO", "Aspecto do exsudato: Piosanguinolento"}};
    // Unlike edges and colours, each marked aspect of the exudate becomes a separate line, which
    // is why every wording repeats the label.
    for (const auto& [col, texto] : aspectos)
        if (marcadoTexto(c, col)) linha(QString::fromUtf8(texto));
    if (marcadoTexto(c, "ASPOUTRO")) linha(QStringLiteral("Aspecto do exsudato:") + c("ASPOUTROEDIT"));
    linhaOpcao("DOR", {{"1", "Dor: Sem"}, {"2", "Dor: Leve"}, {"3", "Dor: Moderado"}, {"4", "Dor: Intenso"}, {"5", "Dor: Insuportável"}});
    linhaOpcao("ODOR", {{"1", "Odor: Ausente"}, {"2", "Odor: Leve"}, {"3", "Odor: Moderado"}, {"4", "Odor: Intenso"}});
    return l;
}

// Emits one div holding the lines in the order given, each closed by a line break, the last one
// included. An empty vector gives an empty div.
QString descricaoHtml(const std::vector<LinhaDescricao>& linhas)
{
    QString html = QStringLiteral("<div style=\"font-family:'Courier New'; font-size:10pt; color:#000000\">");
    for (const LinhaDescricao& l : linhas) {
        // Some lines carry free text from the row, where a "<" or "&" would be read as markup.
        // Escaping must come before the style tags are added, or the tags themselves would be
        // escaped.
        const QString t = l.texto.toHtmlEscaped();
        // There is no default branch, so a style added to the enum needs its case here; without
        // one, the line's text would be lost and only its break written.
        switch (l.estilo) {
        case LinhaDescricao::Estilo::Normal: html += t; break;
        case LinhaDescricao::Estilo::Negrito: html += QStringLiteral("<b>") + t + QStringLiteral("</b>"); break;
        case LinhaDescricao::Estilo::NegritoAzul: html += QStringLiteral("<b><span style=\"color:#0000ff\">") + t + QStringLiteral("</span></b>"); break;
        }
        html += QStringLiteral("<br/>");
    }
    return html + QStringLiteral("</div>");
}

}  // namespace curativo
