/*
 * Two windows for the same coma scale, a full one and a compact one, built on a shared base
 * window. Each offers three groups of answers stored as numbers in OPCAO01 to OPCAO03, and both
 * use somaGlasgow to put the sum in RESULTADO. The full window also turns the stored numbers back
 * into their captions for its grid. The constructors choose the configuration, create the groups
 * and then call monta().
 */
#include "nursing/EscalaGlasgow.h"

#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QVBoxLayout>

#include "nursing/EscalasPele.h"
#include "nursing/RegrasEscalas.h"
#include "platform/db/DataSet.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/DBControls.h"
#include "ui_JanelaEscala.h"

namespace escalaglasgow {
namespace {

// The outer position is the item: 0 for OPCAO01, 1 for OPCAO02 and 2 for OPCAO03. The number
// beside each text is what is stored and added, so it has to agree with the digit in the caption.
// Full answers range from 1 + 1 + 1 = 3 to 4 + 5 + 6 = 15.
const QList<QList<escalas::Opcao>>& opcoes()
{
    static const QList<QList<escalas::Opcao>> o = {
        {{"4 - Espontânea", 4}, {"3 - Ordem verbal", 3}, {"2 - Dor", 2}, {"1 - Sem resposta", 1}},
        {{"5 - Orientado", 5}, {"4 - Confusa", 4}, {"3 - Palavras inapropriadas", 3}, {"2 - Sons incompreensiveis", 2}, {"1 - Sem resposta", 1}},
        {{"6 - Obedece", 6}, {"5 - Localiza dor", 5}, {"4 - Flexão normal", 4}, {"3 - Flexão anormal", 3}, {"2 - Extensão a dor", 2},
         {"1 - Sem resposta", 1}},
    };
    return o;
}

// The compact window's verbal answers are worded shorter.
const QList<escalas::Opcao>& verbalCompacta()
{
    // The values must stay equal to those of the full verbal list, or the same answer would score
    // differently in the two windows.
    static const QList<escalas::Opcao> o = {{"5 - Orientado", 5}, {"4 - Confuso", 4}, {"3 - Palavras", 3}, {"2 - Sons", 2}, {"1 - Sem resposta", 1}};
    return o;
}

// This window keeps its rows in a table of its own. The patient's column is taken out of the list
// to agree with temPaciente being false.
ConfigEscala configCompacta()
{
    ConfigEscala c;
    c.tabela = QStringLiteral("PROTOCOLOSMEDICOS1");
    c.tipo = escalas::Glasgow;
    c.colunas = escalas::colunasProtocolo(escalas::opcoes(3), false);
    c.colunas.removeAll(QStringLiteral("CODIGOPAC"));
    c.legenda = QStringLiteral("GLASGOW1");
    c.cabecalho = QStringLiteral("Escala de GLASGOW");
    c.gravaAvaliacao = false;
    c.grafico = false;
    c.exporta = false;
    c.temPaciente = false;
    c.compacto = true;
    c.cadastroSempreVisivel = true;
    c.estadoMostraLista = false;
    return c;
}

// Null answers are skipped, so 4, null and 6 give 10. With the answers offered, a sum below 3
// therefore means that at least one item is unanswered.
int somaGlasgow(db::DataSet& ds)
{
    int t = 0;
    for (const QString& c : escalas::opcoes(3)) {
        db::Field* f = ds.fieldByName(c);
        if (!f->isNull()) t += f->asInteger();
    }
    return t;
}

ConfigEscala config()
{
    ConfigEscala c;
    c.tipo = escalas::Glasgow;
    c.colunas = escalas::colunasProtocolo(escalas::opcoes(3));
    c.legenda = QStringLiteral("Escala de Coma de Glasgow (ECG)");
    c.cabecalho = QStringLiteral("Escala de GLASGOW");
    c.tituloGrafico = QStringLiteral("Evolução do GLASGOW");
    // Set here only; the compact configuration gives no such message.
    c.mensagemAutor = QStringLiteral("Só é possivel alterar/excluir registro que você mesmo criou");
    c.exporta = false;
    return c;
}

}  // namespace
}  // namespace escalaglasgow

TGLASGOW::TGLASGOW(QWidget* parent) : TJanelaEscala(escalaglasgow::config(), parent)
{
    setObjectName(QStringLiteral("GLASGOW"));
    QWidget* p = form->PainelItens;
    const auto& o = escalaglasgow::opcoes();
    // Each group is given its column and its list of answers here, and the list index is one less
    // than the column number.
    rgAberturaOcular = escalas::grupoOpcoes(p, QStringLiteral("rgAberturaOcular"), QStringLiteral("Abertura ocular"), "OPCAO01", o[0]);
    rgMelhorRespostaVerbal =
        escalas::grupoOpcoes(p, QStringLiteral("rgMelhorRespostaVerbal"), QStringLiteral("Melhor resposta verbal"), "OPCAO02", o[1]);
    rgMelhorRespostaMotora =
        escalas::grupoOpcoes(p, QStringLiteral("rgMelhorRespostaMotora"), QStringLiteral("Melhor resposta motora"), "OPCAO03", o[2]);
    auto* linha = new QHBoxLayout;
    for (QGroupBox* g : {rgAberturaOcular, rgMelhorRespostaVerbal, rgMelhorRespostaMotora}) linha->addWidget(g);
    itens()->addLayout(linha);
    itens()->addStretch(1);
    // Comes last, once the groups are in the panel.
    monta();
}

// `item` counts from 1, and the value is compared as text after trimming. Item 2 with "4" gives "4
// - Confusa"; item 1 with "5" gives an empty text, as that list stops at 4. Null answers arrive as
// an empty text and return at once.
QString TGLASGOW::TextoOpcao(int item, const QString& valor)
{
    const QString v = valor.trimmed();
    if (item < 1 || item > 3 || v.isEmpty()) return QString();
    for (const escalas::Opcao& o : escalaglasgow::opcoes()[item - 1])
        if (v == QString::number(o.valor)) return QString::fromUtf8(o.texto);
    return QString();
}

// Adds XOPCAO1 to XOPCAO3, which hold the captions. Their 30 characters cover the longest answer,
// "3 - Palavras inapropriadas", with 26; a longer wording would need more room here.
void TGLASGOW::declaraCampos(db::DataSet& ds)
{
    const char* const rotulos[] = {"Abertura Ocular", "Melhor resposta verbal", "Melhor resposta motora"};
    for (int i = 0; i < 3; ++i)
        ds.addCalculatedField(QStringLiteral("XOPCAO%1").arg(i + 1), db::FieldType::String, 30)->displayLabel = QString::fromLatin1(rotulos[i]);
}

QList<ui::GridColumn> TGLASGOW::colunasGrade() const
{
    // The grid shows the caption columns in place of the bare numbers, so these names must match
    // the fields declared above.
    return {{QStringLiteral("DATA"), QStringLiteral("Data/Hora"), 130},
            {QStringLiteral("XOPCAO1"), QStringLiteral("Abertura Ocular"), 160},
            {QStringLiteral("XOPCAO2"), QStringLiteral("Melhor resposta verbal"), 200},
            {QStringLiteral("XOPCAO3"), QStringLiteral("Melhor resposta motora"), 180},
            {QStringLiteral("RESULTADO"), QStringLiteral("Resultado"), 80}};
}

// An unanswered item counts 0.
void TGLASGOW::calculaResultado(db::DataSet& ds) { ds.fieldByName(QStringLiteral("RESULTADO"))->setValue(escalaglasgow::somaGlasgow(ds)); }

// The two names are built differently: the caption field has no padding (XOPCAO1), while the
// stored column has two digits (OPCAO01).
void TGLASGOW::calculaCampos(db::Query& q)
{
    for (int i = 1; i <= 3; ++i)
        q.fieldByName(QStringLiteral("XOPCAO%1").arg(i))
            ->setValue(TextoOpcao(i, q.fieldByName(QStringLiteral("OPCAO%1").arg(i, 2, 10, QLatin1Char('0')))->asString()));
}

QWidget* TGLASGOW::focoInicial() const { return rgAberturaOcular; }

// Same columns and values as the full window, with the shorter verbal wording. There are no
// caption fields, as this class does not override the grid's columns.
TGLASGOW1::TGLASGOW1(QWidget* parent) : TJanelaEscala(escalaglasgow::configCompacta(), parent)
{
    setObjectName(QStringLiteral("GLASGOW1"));
    QWidget* p = form->PainelItens;
    const auto& o = escalaglasgow::opcoes();
    rgAberturaOcular = escalas::grupoOpcoes(p, QStringLiteral("rgAberturaOcular"), QStringLiteral("Abertura ocular"), "OPCAO01", o[0]);
    rgMelhorRespostaVerbal = escalas::grupoOpcoes(p, QStringLiteral("rgMelhorRespostaVerbal"), QStringLiteral("Melhor resposta verbal"),
                                                  "OPCAO02", escalaglasgow::verbalCompacta());
    rgMelhorRespostaMotora =
        escalas::grupoOpcoes(p, QStringLiteral("rgMelhorRespostaMotora"), QStringLiteral("Melhor resposta motora"), "OPCAO03", o[2]);
    auto* linha = new QHBoxLayout;
    for (QGroupBox* g : {rgAberturaOcular, rgMelhorRespostaVerbal, rgMelhorRespostaMotora}) linha->addWidget(g);
    itens()->addLayout(linha);
    itens()->addStretch(1);
    resize(760, 440);
    monta();
}

// Unanswered items count 0; any user may change any row.
void TGLASGOW1::calculaResultado(db::DataSet& ds) { ds.fieldByName(QStringLiteral("RESULTADO"))->setValue(escalaglasgow::somaGlasgow(ds)); }

QWidget* TGLASGOW1::focoInicial() const { return rgAberturaOcular; }
