/*
 * Builds two windows that score the risk of venous thromboembolism, Padua for clinical and Caprini
 * for surgical patients, on the shared scale window TJanelaEscala. TJanelaTEV holds the common
 * part: the age lookup, the groups of tick boxes, the calculated score and advice, and the
 * contraindication warning. Each subclass supplies its factor table, scoring, advice and age
 * bands. The patient's age is loaded into xIdade before the rows are opened, because calculaCampos
 * scores each row from that age and the row's "S" marks. linhaMudou then shows the advice and
 * warning of the current row.
 */
#include "nursing/TEVClinico.h"

#include <QtCore/QDate>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QVBoxLayout>
#include <utility>

#include "core/Datas.h"
#include "data/CamposRegra.h"
#include "data/U_SGBD.h"
#include "nursing/RegrasEscalas.h"
#include "platform/db/DataSet.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/DBControls.h"
#include "ui_JanelaEscala.h"

namespace tevjanela {
namespace {

// Key, patient and user columns come first, then one column per factor and the contraindications.
// Factor columns come from the same tables as the tick boxes, so a factor added there reaches both
// the column list and, if its points have a group, the screen.
QStringList colunasTev(const QList<escalas::FatorTev>& fatores)
{
    QStringList c{QStringLiteral("INDICE"), QStringLiteral("CODIGOCPS"), QStringLiteral("CODIGOPAC"), QStringLiteral("DATAHORA"),
                  QStringLiteral("AVALIACAOENF_ID"), QStringLiteral("USER1"), QStringLiteral("DATA1"), QStringLiteral("IP"),
                  QStringLiteral("VERSAO"), QStringLiteral("USER2"), QStringLiteral("DATA2"), QStringLiteral("IP1"), QStringLiteral("VERSAO1")};
    for (const escalas::FatorTev& f : fatores) c << QString::fromLatin1(f.coluna);
    return c + escalas::contraIndicacoes();
}

// Both windows share these settings, including the key generator, so a change here affects the
// clinical and the surgical table alike.
ConfigEscala configTev(const QString& tabela, const QString& legenda, const QString& cabecalho, const QList<escalas::FatorTev>& fatores)
{
    ConfigEscala c;
    c.tabela = tabela;
    c.chave = QStringLiteral("INDICE");
    c.gerador = QStringLiteral("GEN_TEV_CLINICO");
    c.colunaData = QStringLiteral("DATAHORA");
    c.colunas = colunasTev(fatores);
    c.legenda = legenda;
    c.cabecalho = cabecalho;
    c.grafico = false;
    return c;
}

// Only "S" counts as marked, after trimming. "N", blank text and a column the query lacks all
// count as unmarked.
bool marcadoEm(db::Query& q, const char* coluna)
{
    db::Field* f = q.findField(QLatin1String(coluna));
    return f && f->asString().trimmed() == QLatin1String("S");
}

}  // namespace
}  // namespace tevjanela

// The base must be constructed first, since it provides the form and the list footer used here.
// The advice box for the entry page is not made here but in contraIndicacoes, which the subclass
// constructors call.
TJanelaTEV::TJanelaTEV(ConfigEscala config, bool cirurgico, QWidget* parent) : TJanelaEscala(std::move(config), parent)
{
    Q_UNUSED(cirurgico);
    LabelContraIndicacao = new QLabel(escalas::avisoContraIndicacao(), form->PainelListaRodape);
    LabelContraIndicacao->setObjectName(QStringLiteral("LabelContraIndicacao"));
    LabelContraIndicacao->setStyleSheet(QStringLiteral("color: red; font-weight: bold; font-size: 11pt;"));
    // Stays hidden until linhaMudou finds a contraindication in the current row.
    LabelContraIndicacao->hide();
    rodapeLista()->addWidget(LabelContraIndicacao);
    auto* titulo = new QLabel(QStringLiteral("Conduta após a classificação"), form->PainelListaRodape);
    titulo->setStyleSheet(QStringLiteral("background-color: #BFE4F2; color: #000080; font-weight: bold; padding: 3px;"));
    titulo->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    rodapeLista()->addWidget(titulo);
    MemoConduta = new QPlainTextEdit(form->PainelListaRodape);
    MemoConduta->setObjectName(QStringLiteral("MemoConduta"));
    MemoConduta->setReadOnly(true);
    MemoConduta->setMaximumHeight(110);
    rodapeLista()->addWidget(MemoConduta);
}

// Age in years today. An unknown patient or a missing birth date gives 0, which leaves the
// clinical age box unticked.
int TJanelaTEV::IdadePaciente(int codigoPac)
{
    db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
    q.setSql(QStringLiteral("SELECT NASC FROM PACIENTE WHERE CODIGOPAC = :CODIGOPAC"));
    q.setParam(QStringLiteral("CODIGOPAC"), codigoPac);
    q.open();
    if (q.isEmpty() || q.field(0)->isNull()) return 0;
    return core::CalculaIdade(q.field(0)->asDateTime().date(), QDate::currentDate());
}

void TJanelaTEV::grupoFatores(const QString& titulo, const QList<std::pair<const char*, const char*>>& fatores, const QList<QCheckBox*>& idade,
                              QBoxLayout* destino)
{
    auto* grupo = new QGroupBox(titulo, form->PainelItens);
    auto* l = new QVBoxLayout(grupo);
    // Age boxes arrive without a parent and are adopted by the group. They are disabled because
    // marcaIdade ticks them from the birth date, and they get no "campo" property since no column
    // is set for them.
    for (QCheckBox* c : idade) {
        c->setParent(grupo);
        c->setEnabled(false);
        l->addWidget(c);
    }
    for (const auto& [coluna, legenda] : fatores) {
        auto* c = new QCheckBox(QString::fromUtf8(legenda), grupo);
        // The column name goes into both the object name and the "campo" property, for example
        // Check_MOBILIDADEREDUZIDA, which ties the box to its column.
        c->setObjectName(QStringLiteral("Check_") + QString::fromLatin1(coluna));
        c->setProperty("campo", QString::fromLatin1(coluna));
        l->addWidget(c);
    }
    l->addStretch(1);
    // Without a destination the group goes straight into the item area, one after another; the
    // surgical window passes a row layout to put its groups side by side.
    if (destino) destino->addWidget(grupo);
    else itens()->addWidget(grupo);
}

// Besides the contraindication boxes this creates MemoCondutaCadastro, so a window that skips the
// call has no advice box on its entry page.
void TJanelaTEV::contraIndicacoes()
{
    auto* grupo = new QGroupBox(QStringLiteral("Contra-indicação"), form->PainelItens);
    auto* l = new QHBoxLayout(grupo);
    const char* titulos[] = {"Profilaxia farmacológica (considerar profilaxia mecânica)", "Profilaxia mecânica"};
    // g is both the index of the title and the grupo it collects: 0 for drug prophylaxis, 1 for
    // mechanical. An entry with another grupo would get no box.
    for (int g = 0; g < 2; ++g) {
        auto* sub = new QGroupBox(QString::fromUtf8(titulos[g]), grupo);
        auto* sl = new QVBoxLayout(sub);
        for (const escalas::ContraIndicacao& c : escalas::legendasContraIndicacao()) {
            if (c.grupo != g) continue;
            auto* caixa = new QCheckBox(QString::fromUtf8(c.legenda), sub);
            caixa->setObjectName(QStringLiteral("Check_") + QString::fromLatin1(c.coluna));
            caixa->setProperty("campo", QString::fromLatin1(c.coluna));
            sl->addWidget(caixa);
        }
        sl->addStretch(1);
        l->addWidget(sub);
    }
    itens()->addWidget(grupo);
    auto* nota = new QLabel(QStringLiteral("Caso exista contra-indicação à profilaxia farmacológica e CPI, considerar filtro de veia cava "
                                           "(principalmente os temporários)"),
                            form->PainelItens);
    nota->setWordWrap(true);
    nota->setStyleSheet(QStringLiteral("color: red;"));
    itens()->addWidget(nota);
    auto* titulo = new QLabel(QStringLiteral("Conduta após a classificação"), form->PainelItens);
    titulo->setStyleSheet(QStringLiteral("font-weight: bold;"));
    itens()->addWidget(titulo);
    // Second copy of the advice, read-only, so that it can be seen while the marks are being
    // entered; linhaMudou keeps it equal to the one in the list footer.
    MemoCondutaCadastro = new QPlainTextEdit(form->PainelItens);
    MemoCondutaCadastro->setObjectName(QStringLiteral("MemoCondutaCadastro"));
    MemoCondutaCadastro->setReadOnly(true);
    MemoCondutaCadastro->setMinimumHeight(100);
    itens()->addWidget(MemoCondutaCadastro);
}

void TJanelaTEV::declaraCampos(db::DataSet& ds)
{
    // Neither field belongs to the column list in the configuration: calculaCampos fills both, and
    // they must be declared first because it looks them up by name.
    ds.addCalculatedField(QStringLiteral("RESULTADO"), db::FieldType::Integer);
    ds.addCalculatedField(QStringLiteral("DESCRICAO"), db::FieldType::String, 350)->displayLabel = QStringLiteral("Descrição");
}

void TJanelaTEV::calculaCampos(db::Query& q)
{
    // The score depends on xIdade, one value shared by all rows, and on the marks of the row in q.
    // The advice is derived from that same score, so the two cannot disagree.
    const int p = pontos(xIdade, [&q](const char* c) { return tevjanela::marcadoEm(q, c); });
    q.fieldByName(QStringLiteral("RESULTADO"))->setValue(p);
    q.fieldByName(QStringLiteral("DESCRICAO"))->setValue(conduta(p));
}

void TJanelaTEV::antesDeAbrir()
{
    // The age of this window's own patient, never of whoever another window loaded.
    xIdade = CodigoPAC > 0 ? IdadePaciente(CodigoPAC) : 0;
    // Must follow the assignment above, because the age boxes are ticked from xIdade.
    marcaIdade();
}

void TJanelaTEV::linhaMudou()
{
    db::Query* q = ProtocolosMedicos;
    // A row being inserted into an empty set may still report empty, so editing counts as having a
    // row. The test for null comes first, since the query may not exist yet.
    const bool linha = q && q->active() && (!q->isEmpty() || editando());
    const QString texto = linha ? regra::tx(q, "DESCRICAO") : QString();
    MemoConduta->setPlainText(texto);
    // This box exists only after contraIndicacoes has run, hence the check.
    if (MemoCondutaCadastro) MemoCondutaCadastro->setPlainText(texto);
    // With no row the test stops at linha, so q is not dereferenced while null and the warning is
    // hidden.
    LabelContraIndicacao->setVisible(linha && escalas::temContraIndicacao([q](const char* c) { return tevjanela::marcadoEm(*q, c); }));
}

// Uses the same row test as linhaMudou. A score of 4 reads "Resultado: 4"; without a row just the
// caption remains.
QString TJanelaTEV::textoResultado() const
{
    db::Query* q = ProtocolosMedicos;
    const bool linha = q && q->active() && (!q->isEmpty() || editando());
    return QStringLiteral("Resultado: ") + (linha ? regra::tx(q, "RESULTADO") : QString());
}

TTEVClinico::TTEVClinico(QWidget* parent)
    : TJanelaTEV(tevjanela::configTev(QStringLiteral("TEV_CLINICO"), QStringLiteral("TEV Clinico"), QStringLiteral("TEV Clinico - Escore de Pádua"),
                                      escalas::fatoresTevClinico()),
                 false, parent)
{
    setObjectName(QStringLiteral("TEVClinico"));
    auto* idade = new QCheckBox(QStringLiteral("Idade >= 70 anos"));
    idade->setObjectName(QStringLiteral("CheckIdade70"));
    caixasIdade << idade;
    // Makes one group for each point value, and the age box joins the 1-point group. A factor
    // worth other than 1, 2 or 3 points would get no box, so a new value must be added to this
    // list.
    for (int pts : {1, 2, 3}) {
        QList<std::pair<const char*, const char*>> f;
        for (const escalas::FatorTev& x : escalas::fatoresTevClinico())
            if (x.pontos == pts) f.append(std::make_pair(x.coluna, x.legenda));
        grupoFatores(pts == 1 ? QStringLiteral("1 ponto") : QStringLiteral("%1 pontos").arg(pts), f, pts == 1 ? caixasIdade : QList<QCheckBox*>{});
    }
    contraIndicacoes();
    // Called last, once the factor groups, the contraindications and the advice box are in place.
    monta();
}

void TTEVClinico::novaLinha(db::DataSet& ds)
{
    // Writes an explicit "N" to each factor and contraindication, so a new row starts unmarked
    // instead of null.
    for (const escalas::FatorTev& f : escalas::fatoresTevClinico()) regra::poe(&ds, f.coluna, QStringLiteral("N"));
    for (const QString& c : escalas::contraIndicacoes()) ds.fieldByName(c)->setValue(QStringLiteral("N"));
}

// marcado answers whether a column is marked, which keeps the scoring rules independent of where
// the marks are read from.
int TTEVClinico::pontos(int idade, const std::function<bool(const char*)>& marcado) const
{
    return escalas::pontosTevClinico(idade, marcado);
}

QString TTEVClinico::conduta(int pontos) const { return escalas::condutaTevClinico(pontos); }

// Age 70 ticks the box and 69 does not. Index 0 is the single age box made in the constructor.
void TTEVClinico::marcaIdade() { caixasIdade[0]->setChecked(xIdade >= 70); }

TTEVCirurgico::TTEVCirurgico(QWidget* parent)
    : TJanelaTEV(tevjanela::configTev(QStringLiteral("TEV_CIRURGICO"), QStringLiteral("TEV Cirurgico - Tromboembolismo Venoso (TEV) após uma cirurgia"),
                                      QStringLiteral("TEV Cirúrgico - Escore de Caprini"), escalas::fatoresTevCirurgico()),
                 true, parent)
{
    setObjectName(QStringLiteral("TEVCirurgico"));
    // The order matters: the constructor hands these boxes to the 1, 2 and 3-point groups in turn,
    // and marcaIdade picks one by its points minus 1.
    const std::pair<const char*, const char*> idades[] = {
        {"CheckIdade41", "Idade 41 a 60 anos"}, {"CheckIdade61", "Idade 61 a 74 anos"}, {"CheckIdade75", "Idade >=75 anos"}};
    for (const auto& [nome, texto] : idades) {
        auto* c = new QCheckBox(QString::fromUtf8(texto));
        c->setObjectName(QString::fromLatin1(nome));
        caixasIdade << c;
    }
    auto* colunas = new QHBoxLayout;
    colunas->setAlignment(Qt::AlignTop);
    itens()->addLayout(colunas);
    int i = 0;
    // i++ runs only for 1, 2 and 3 points, so boxes 0, 1 and 2 go to those groups in order. At 5
    // points the other branch is taken and caixasIdade is not read past its end.
    for (int pts : {1, 2, 3, 5}) {
        QList<std::pair<const char*, const char*>> f;
        for (const escalas::FatorTev& x : escalas::fatoresTevCirurgico())
            if (x.pontos == pts) f.append(std::make_pair(x.coluna, x.legenda));
        grupoFatores(pts == 1 ? QStringLiteral("1 ponto") : QStringLiteral("%1 pontos").arg(pts), f,
                     pts == 5 ? QList<QCheckBox*>{} : QList<QCheckBox*>{caixasIdade[i++]}, colunas);
    }
    contraIndicacoes();
    monta();
}

void TTEVCirurgico::novaLinha(db::DataSet& ds)
{
    // The defaults come first; if the mobility mark below were set before them, this loop could
    // turn it back to "N".
    for (const escalas::FatorTev& f : escalas::fatoresTevCirurgico()) regra::poe(&ds, f.coluna, QStringLiteral("N"));
    for (const QString& c : escalas::contraIndicacoes()) ds.fieldByName(c)->setValue(QStringLiteral("N"));
    // A surgical patient starts with reduced mobility marked.
    regra::poe(&ds, "MOBILIDADEREDUZIDA", QStringLiteral("S"));
}

int TTEVCirurgico::pontos(int idade, const std::function<bool(const char*)>& marcado) const
{
    return escalas::pontosTevCirurgico(idade, marcado);
}

QString TTEVCirurgico::conduta(int pontos) const { return escalas::condutaTevCirurgico(pontos); }

void TTEVCirurgico::marcaIdade()
{
    // The age bands exclude one another, so the previous patient's tick is cleared before a new
    // one is set.
    for (QCheckBox* c : caixasIdade) c->setChecked(false);
    // The age points double as the position: 2 points tick caixasIdade[1], the 61 to 74 band, and
    // 0 ticks none. The result must not exceed 3, the number of age boxes.
    const int p = escalas::pontosIdadeTevCirurgico(xIdade);
    if (p > 0) caixasIdade[p - 1]->setChecked(true);
}
