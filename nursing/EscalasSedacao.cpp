/*
 * Supplies two nursing score windows, one for the RASS sedation levels and one for Ramsay, on top
 * of TJanelaEscala. A fixed table of levels feeds both ends: grupo turns it into radio buttons
 * tied to RESULTADO, and descricao looks a saved RESULTADO up in the same table to fill a
 * calculated text column of the grid. The constructors hand a ConfigEscala to the base class,
 * build their button group and finish with monta(). Since the text is calculated from the table
 * rather than stored, rewording a level also changes how older assessments are described.
 */
#include "nursing/EscalasSedacao.h"

#include <QtWidgets/QGroupBox>
#include <QtWidgets/QVBoxLayout>

#include "nursing/EscalasPele.h"
#include "nursing/RegrasEscalas.h"
#include "platform/db/DataSet.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/DBControls.h"
#include "ui_JanelaEscala.h"

namespace escalassedacao {
namespace {

// One level of a scale. valor is the number tied to the button and compared with the saved result,
// item is the button's caption, and texto is the wording shown in the grid. Both texts are UTF-8
// literals.
struct Nivel {
    int valor;
    const char* item;
    const char* texto;
};

// The ten RASS levels in button order, from +4 down to -5. The captions write the sign apart, as
// in "- 1", but matching uses valor, whose text is "-1".
const QList<Nivel>& niveisRass()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid for the callers.
    static const QList<Nivel> n = {
        {4, "+ 4 Combativo - Francamente combativo, violento, levando a perigo imediato da equipe de saúde.",
         "Combativo - Francamente combativo, violento, levando a perigo imediato da equipe de saúde"},
        {3, "+ 3 Muito agitado - Agressivo, pode puxar tubos e cateteres.", "Muito agitado - Agressivo, pode puxar tubos e cateteres"},
        {2, "+ 2 Agitado - Movimentos não-intencionais freqüentes, briga com o respirador (se estiver em ventilação mecânica).",
         "Agitado - Movimentos não-intencionais freqüentes, briga com o respirador (se estiver em ventilação mecânica)"},
        {1, "+ 1 Inquieto - Ansioso, inquieto, mas não agressivo.", "Inquieto - Ansioso, inquieto, mas não agressivo"},
        {0, "0 Alerta e calmo", "Alerta e calmo"},
        {-1, "- 1 Torporoso - Não completamente alerta, mas mantém olhos abertos e contato ocular ao estímulo verbal por > 10seg.",
         "Torporoso - Não completamente alerta, mas mantém olhos abertos e contato ocular ao estímulo verbal por>10seg"},
        {-2, "- 2 Sedado leve - Acorda rapidamente, e mantém contato ocular ao estímulo verbal por < 10seg.",
         "Sedado leve - Acorda rapidamente, e mantém contato ocular ao estímulo verbal por < 10seg"},
        {-3, "- 3 Sedado moderado - Movimento ou abertura dos olhos, mas sem contato ocular com o examinador.",
         "Sedado moderado - Movimento ou abertura dos olhos, mas sem contato ocular com o examinador"},
        {-4, "- 4 Sedado profundamente - Sem resposta ao estímulo verbal, mas tem movimentos ou abertura ocular ao estímulo tátil / físico.",
         "Sedado profundamente - Sem resposta ao estímulo verbal, mas tem movimentos ou abertura ocular ao estímulo tátil/físico"},
        {-5, "- 5 Coma - Sem resposta aos estímulos verbais ou exame físico.", "Coma - Sem resposta aos estímulos verbais ou exame físico"},
    };
    return n;
}

const QList<Nivel>& niveisRamsay()
{
    static const QList<Nivel> n = {
        {1, "Grau 1 - Paciente ansioso, agitado, colabora e atende.", "Paciente ansioso, agitado, colabora e atende"},
        {2, "Grau 2 - Cooperativo, orientado, tranquilo, colabora e atende.", "Cooperativo, orientado, tranquilo, colabora e atende"},
        {3, "Grau 3 - Sonolento, atendendos aos comandos.", "Sonolento, atendendos aos comandos"},
        {4, "Grau 4 - Dormindo, responde rapidamente ao estímulo glabelar ou ao estímulo sonoro vigoroso.",
         "Dormindo, responde rapidamente ao estímulo glabelar ou ao estímulo sonoro vigoroso"},
        {5, "Grau 5 - Dormindo, responde lentamente ao estímulo glabelar ou ao estímulo sonoro vigoroso.",
         "Dormindo, responde lentamente ao estímulo glabelar ou ao estímulo sonoro vigoroso"},
        {6, "Grau 6 - Dormindo, sem resposta.", "Dormindo, sem resposta"},
    };
    return n;
}

// Finds the wording of a saved result by comparing texts, not numbers. " -2 " is trimmed to "-2"
// and matches level -2, while "+2" or "02" matches no level and gives an empty string, as an empty
// result does.
QString descricao(const QList<Nivel>& niveis, const QString& resultado)
{
    const QString r = resultado.trimmed();
    for (const Nivel& n : niveis)
        if (r == QString::number(n.valor)) return QString::fromUtf8(n.texto);
    return QString();
}

QGroupBox* grupo(QWidget* pai, const QString& nome, const QString& titulo, const QList<Nivel>& niveis)
{
    QList<escalas::Opcao> opcoes;
    // The order of the table becomes the order of the buttons, and each option carries its level's
    // number.
    for (const Nivel& n : niveis) opcoes.append({n.item, n.valor});
    return escalas::grupoOpcoes(pai, nome, titulo, "RESULTADO", opcoes);
}

ConfigEscala configRass()
{
    ConfigEscala c;
    c.tipo = escalas::RASS;
    c.colunas = escalas::colunasProtocolo({});
    c.legenda = QStringLiteral("RASS - nível de consciência do paciente");
    c.cabecalho = QStringLiteral("Escala de RASS");
    c.tituloGrafico = QStringLiteral("Evolução do RASS");
    c.mensagemAutor = QStringLiteral("Só é possivel alterar/excluir registro que você mesmo criou");
    c.exporta = false;
    return c;
}

// Unlike configRass, this sets its own SELECT, column prefix and condition, because the author's
// name in the grid comes from a joined table.
ConfigEscala configRamsay()
{
    ConfigEscala c;
    c.tipo = escalas::Ramsay;
    // Every assessment is listed, its author's name when the user still exists.
    c.prefixo = QStringLiteral("P.");
    // The alias P must agree with prefixo and condicao. The LEFT JOIN keeps an assessment whose
    // USER1 has no user row; its A_NOME is then null.
    c.selecao = QStringLiteral("SELECT P.*, U.A_NOME FROM PROTOCOLOSMEDICOS  P LEFT JOIN USUARIOS U ON (U.CODIGO=P.USER1)");
    // The literal 2 is the Ramsay code and has to stay equal to c.tipo.
    c.condicao = QStringLiteral("WHERE (P.TIPO = 2) ");
    c.colunas = escalas::colunasProtocolo({});
    c.legenda = QStringLiteral("RAMSAY - nível de sedação em pacientes críticos");
    c.cabecalho = QStringLiteral("Escala de RAMSAY");
    c.tituloGrafico = QStringLiteral("Evolução Rawsay");
    c.subtituloGrafico = QStringLiteral("Nível de sedação em pacientes críticos");
    c.mensagemAutor = QStringLiteral("Só é possivel alterar/excluir registro que você mesmo criou");
    c.exporta = false;
    return c;
}

}  // namespace
}  // namespace escalassedacao

// The group enters the layout before the stretch, which takes up the spare room below it. monta()
// runs last, when rgRASS already exists.
TRASS::TRASS(QWidget* parent) : TJanelaEscala(escalassedacao::configRass(), parent)
{
    setObjectName(QStringLiteral("RASS"));
    rgRASS = escalassedacao::grupo(form->PainelItens, QStringLiteral("rgRASS"), QStringLiteral("Escala de RASS"), escalassedacao::niveisRass());
    itens()->addWidget(rgRASS);
    itens()->addStretch(1);
    monta();
}

QString TRASS::Descricao(const QString& resultado) { return escalassedacao::descricao(escalassedacao::niveisRass(), resultado); }

void TRASS::declaraCampos(db::DataSet& ds)
{
    // TEXTO is calculated and not a column of the table. calculaCampos fills it and colunasGrade
    // shows it, so the three must use the same name.
    ds.addCalculatedField(QStringLiteral("TEXTO"), db::FieldType::String, 120)->displayLabel = QStringLiteral("Descrição do Resultado");
}

QList<ui::GridColumn> TRASS::colunasGrade() const
{
    return {{QStringLiteral("DATA"), QStringLiteral("Data/Hora"), 130},
            {QStringLiteral("RESULTADO"), QStringLiteral("Resultado"), 80},
            {QStringLiteral("TEXTO"), QStringLiteral("Descrição do Resultado"), 520}};
}

void TRASS::calculaCampos(db::Query& q)
{
    // A RESULTADO of "-3" gives the text that starts with "Sedado moderado"; a value that is not a
    // level leaves the column empty.
    q.fieldByName(QStringLiteral("TEXTO"))->setValue(Descricao(q.fieldByName(QStringLiteral("RESULTADO"))->asString()));
}

QWidget* TRASS::focoInicial() const { return rgRASS; }

TRAMSAY::TRAMSAY(QWidget* parent) : TJanelaEscala(escalassedacao::configRamsay(), parent)
{
    setObjectName(QStringLiteral("RAMSAY"));
    rgRAMSAY =
        escalassedacao::grupo(form->PainelItens, QStringLiteral("rgRAMSAY"), QStringLiteral("Escala de RAMSAY"), escalassedacao::niveisRamsay());
    itens()->addWidget(rgRAMSAY);
    itens()->addStretch(1);
    monta();
}

QString TRAMSAY::Descricao(const QString& resultado) { return escalassedacao::descricao(escalassedacao::niveisRamsay(), resultado); }

void TRAMSAY::declaraCampos(db::DataSet& ds)
{
    ds.addCalculatedField(QStringLiteral("DESCRICAO"), db::FieldType::String, 100)->displayLabel = QStringLiteral("Descrição");
}

// A_NOME comes from the join in configRamsay, and DESCRICAO from calculaCampos; the other three
// are columns of the assessment row.
QList<ui::GridColumn> TRAMSAY::colunasGrade() const
{
    return {{QStringLiteral("DATA"), QStringLiteral("Data/Hora"), 130},
            {QStringLiteral("RESULTADO"), QStringLiteral("Resultado"), 80},
            {QStringLiteral("DESCRICAO"), QStringLiteral("Descrição"), 420},
            {QStringLiteral("USER1"), QStringLiteral("Usuário"), 70},
            {QStringLiteral("A_NOME"), QStringLiteral("Nome"), 200}};
}

void TRAMSAY::calculaCampos(db::Query& q)
{
    // A result outside 1 to 6 leaves the description empty.
    q.fieldByName(QStringLiteral("DESCRICAO"))->setValue(Descricao(q.fieldByName(QStringLiteral("RESULTADO"))->asString()));
}

QWidget* TRAMSAY::focoInicial() const { return rgRAMSAY; }
