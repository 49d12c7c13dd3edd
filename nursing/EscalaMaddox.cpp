/*
 * Builds the entry window of a phlebitis scale whose whole answer is one grade from 1 to 4. The
 * constructor makes the radio group over OPCAO01, calculaResultado copies the chosen grade into
 * RESULTADO, and calculaCampos turns RESULTADO into the class text shown in the list. The option
 * texts and the class texts sit in two parallel arrays, which must keep the same order and length.
 */
#include "nursing/EscalaMaddox.h"

#include <QtWidgets/QGroupBox>
#include <QtWidgets/QVBoxLayout>

#include "nursing/EscalasPele.h"
#include "nursing/RegrasEscalas.h"
#include "platform/db/DataSet.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/Colors.h"
#include "platform/ui/DBControls.h"
#include "ui_JanelaEscala.h"

namespace escalamaddox {
namespace {

const char* const kOpcoes[] = {
    "Grau 1 - Sem Sinais Clinicos", "Grau 2 - Eritema no local do acesso com ou sem dor",
    "Grau 3 - Dor no local do acesso eritema e/ou edema, Forma de estria/linha, Cordão venosso palpável",
    ("Grau 4 - Dor no local do acesso eritema e/ou edema, Forma de estria/linha, Cordão venosso palpável > 2,5cm de comprimento, Drenagem "
     "purulenta")};
// Read by Descricao at index grade - 1, in step with kOpcoes. A stored 3 gives the text that
// begins with "Intensidade 2+", so the number in the text is one below the stored grade. Rows hold
// the number alone, so reordering these texts would change what existing rows say.
const char* const kClasses[] = {
    "Intensidade 0 - Sem Sinais Clinicos", "Intensidade 1+ - Eritema no local do acesso com ou sem dor",
    "Intensidade 2+ - Dor no local do acesso eritema e/ou edema, Forma de estria/linha, Cordão venosso palpável",
    ("Intensidade 3+ - Dor no local do acesso eritema e/ou edema, Forma de estria/linha, Cordão venosso palpável > 2,5cm de comprimento, "
     "Drenagem purulenta")};

ConfigEscala config()
{
    ConfigEscala c;
    c.tipo = escalas::Maddox;
    c.colunas = escalas::colunasProtocolo(escalas::opcoes(1));
    c.legenda = QStringLiteral("MADDOX - classificar a flebite (inflamação da veia) associada a acessos venosos periféricos");
    c.cabecalho = QStringLiteral("Escala de Maddox");
    c.tituloGrafico = QStringLiteral("Evolução do Maddox");
    c.subtituloGrafico = QStringLiteral("Classificar a flebite (inflamação da veia) associada a acessos venosos periféricos");
    c.rotuloExportacao = QStringLiteral("Escala de Madox: ");
    c.prefixoArquivo = QStringLiteral("Madox");
    return c;
}

}  // namespace
}  // namespace escalamaddox

TMADOX::TMADOX(QWidget* parent) : TJanelaEscala(escalamaddox::config(), parent)
{
    setObjectName(QStringLiteral("MADOX"));
    QList<escalas::Opcao> opcoes;
    // The stored value is the position plus one, so the first option saves 1; Descricao undoes the
    // same shift.
    for (int i = 0; i < 4; ++i) opcoes.append({escalamaddox::kOpcoes[i], i + 1});
    rgRAMSAY = escalas::grupoOpcoes(form->PainelItens, QStringLiteral("rgRAMSAY"), QString(), "OPCAO01", opcoes);
    itens()->addWidget(rgRAMSAY);
    itens()->addStretch(1);
    form->DBGrid1->setOddRowColor(ui::colorFromNumber(15918271));
    // Left to this constructor, once the group exists: while the base's own constructor runs, a
    // virtual call would not reach the overrides of this class.
    monta();
    // Its one untitled group of grades stands under the entry page's heading.
    ProtocolosMedicos->addField(QStringLiteral("OPCAO01"))->displayLabel = config().cabecalho;
}

QString TMADOX::Descricao(const QString& resultado)
{
    // The match is on text, so "2 " is found after trimming, while "0", "5" or "02" fall through
    // to the empty string.
    const QString r = resultado.trimmed();
    for (int i = 0; i < 4; ++i)
        if (r == QString::number(i + 1)) return QString::fromUtf8(escalamaddox::kClasses[i]);
    return QString();
}

void TMADOX::declaraCampos(db::DataSet& ds)
{
    // A calculated field that calculaCampos fills from RESULTADO. Its length of 200 leaves room
    // for the longest class text, of about 150 characters.
    ds.addCalculatedField(QStringLiteral("Descricao"), db::FieldType::String, 200)->displayLabel = QStringLiteral("Descrição");
}

QList<ui::GridColumn> TMADOX::colunasGrade() const
{
    return {{QStringLiteral("DATA"), QStringLiteral("Data/Hora"), 130},
            {QStringLiteral("RESULTADO"), QStringLiteral("Resultado"), 80},
            {QStringLiteral("Descricao"), QStringLiteral("Descrição"), 700}};
}

void TMADOX::calculaResultado(db::DataSet& ds)
{
    // With a single item there is no sum: the grade itself is the result, and it is the number
    // Descricao expects back.
    ds.fieldByName(QStringLiteral("RESULTADO"))->setValue(ds.fieldByName(QStringLiteral("OPCAO01"))->value());
}

void TMADOX::calculaCampos(db::Query& q)
{
    q.fieldByName(QStringLiteral("Descricao"))->setValue(Descricao(q.fieldByName(QStringLiteral("RESULTADO"))->asString()));
}

QWidget* TMADOX::focoInicial() const { return rgRAMSAY; }
