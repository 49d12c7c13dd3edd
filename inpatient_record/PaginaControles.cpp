/*
 * Builds two tabs of the inpatient record: an editable grid of control readings with drugs, drains
 * and weight beside it, and a chart of vital signs. The grid and drain boxes edit the window's
 * Evolucao dataset, and the drug rows follow its current row as a detail. Posting or deleting a
 * drug rewrites that row's IV total and then refreshes the accumulated fluid balance. The window
 * calls carrega with the visible page and the attendance; that call opens or closes the datasets
 * and redraws the chart, so it must come before the balance or chart can show anything.
 */
#include "inpatient_record/PaginaControles.h"

#include <QtCharts/QBarCategoryAxis>
#include <QtCharts/QBarSeries>
#include <QtCharts/QBarSet>
#include <QtCharts/QChart>
#include <QtCharts/QChartView>
#include <QtCharts/QLineSeries>
#include <QtCharts/QScatterSeries>
#include <QtCharts/QValueAxis>
#include <QtCore/QDateTime>
#include <QtCore/QEvent>
#include <QtCore/QItemSelectionModel>
#include <QtCore/QVariant>
#include <QtGui/QColor>
#include <QtGui/QFont>
#include <QtGui/QKeyEvent>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtGui/QPalette>
#include <QtGui/QPen>
#include <QtGui/QPolygonF>
#include <QtWidgets/QButtonGroup>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QFrame>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QSplitter>
#include <QtWidgets/QStyle>
#include <QtWidgets/QStyleOptionViewItem>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QVBoxLayout>
#include <algorithm>

#include "data/Acessos.h"
#include "data/ArquivosValores.h"
#include "data/CamposRegra.h"
#include "data/Sessao.h"
#include "data/U_SGBD.h"
#include "inpatient_record/Cad_Enfermagem.h"
#include "inpatient_record/RegrasEvolucao.h"
#include "lookups/Consulta.h"
#include "nursing/EscalaDor.h"
#include "platform/db/DataSet.h"
#include "platform/db/DataSource.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/DBControls.h"
#include "platform/ui/ErrorHandler.h"
#include "platform/ui/Messages.h"

namespace controlesv {

// Levels 1 to 10 share five pictures in pairs through integer division: 1 and 2 give 18, 3 and 4
// give 19, 9 and 10 give 22. No pain has its own picture, 23, and a value out of range gives -1,
// which draws nothing.
int FiguraDor(int dor)
{
    if (dor == 0) return 23;
    if (dor < 0 || dor > 10) return -1;
    return 18 + (dor - 1) / 2;
}

// The match is exact in case once blanks are trimmed, so "azul" gives -1 and the cell stays
// without a picture.
int FiguraNews(const QString& cor)
{
    const QString c = cor.trimmed();
    if (c == QLatin1String("Azul")) return 24;
    if (c == QLatin1String("Verde")) return 26;
    if (c == QLatin1String("Laranja")) return 25;
    if (c == QLatin1String("Vermelho")) return 16;
    return -1;
}

// Has three outcomes: a text, an empty string that clears the hint, and no value, which tells the
// caller to keep the current hint. PIC clears it, while PAD is not in the table and leaves the
// previous one.
std::optional<QString> DicaDaColuna(const QString& campo)
{
    static const struct {
        const char* campo;
        const char* dica;   // null: the hint cleared
    } kDicas[] = {
        {"DATAHORA", "Data e Hora da medição"},
        {"TEMPERATURA", "Temperatura em graus celsion"},
        {"FR", "Frequencia Respiratória"},
        {"FC", "Frequência Cardiaca"},
        {"PAS", "Pressão arterial sistólica"},
        {"PAM", "Pressão arterial média"},
        {"PIC", nullptr},
        {"SO2", "Saturação de Oxigênio"},
        {"GLICEMIA", "Valor da Glicemia"},
        {"VO", "Via Oral"},
        {"IV", "Via intravenoso"},
        {"MED", "Medicamentos"},
        {"SANGUE", "Bolsa de Sangue"},
        {"DIURESE", nullptr},
        {"HEMODIALISE", nullptr},
        {"GI", nullptr},
        {"TOTALDRENO", "Valor total dos Dreno"},
        {"BALANCO", "Balanço Hidrico"},
        {"DEJECAO", nullptr},
        {"NECESSITAO2", "Se faz necessário uso de oxigênio (S/N)"},
        {"SONOLENCIA", "Apresenta sonolência (S/N)"},
        {"AGITACAO", "Apresenta agitação (S/N)"},
        {"CONFUSAOMENTAL", "Apresenta quadro de Confusão metal (S/N)"},
        {"COMA", "Coma (S/N)"},
        {"DISPNEIA", "Sensação de falta de ar (S/N)"},
        {"IMPRESSO", "Se a linha foi impressa (S/N)"},
        {"A_NOME", "Resposável pelo registro"},
    };
    for (const auto& d : kDicas)
        if (campo.compare(QLatin1String(d.campo), Qt::CaseInsensitive) == 0) return d.dica ? QString::fromUtf8(d.dica) : QString();
    return std::nullopt;
}

// The position is the chart type used throughout: the radio button's id, m_tipo and the tests in
// the chart builder.
const char* const kTiposGrafico[4] = {"Linha Fina", "Pontos", "Linha", "Barras"};

// The order is fixed: temperature, FC, FR, PAS. The chart builder picks its values by the same
// positions, so the two must change together.
QStringList TitulosSeries(int tipo)
{
    if (tipo == 1 || tipo == 3)
        return {QStringLiteral("Temperatura"), QStringLiteral("FC"), QStringLiteral("FR"), QStringLiteral("PAS")};
    return {QStringLiteral("TEMPERATURA"), QStringLiteral("FC"), QStringLiteral("FR"), QStringLiteral("PAS")};
}

}  // namespace controlesv

namespace {

const QColor kCtrlVerde(192, 220, 192);
const QColor kCtrlAzulClaro(215, 226, 255);   // 16769751
// These columns stay green on odd records too. NECESSITAO2 and CONCIENCIA are green as columns but
// are absent here, so odd records paint them light blue.
const char* const kCtrlVerdes[] = {"TEMPERATURA", "FR", "FC", "PAS", "SO2"};
const char* const kCtrlProgramas = "Evolucao de Enfermagem";

bool ctrlEm(const QString& campo, std::initializer_list<const char*> nomes)
{
    for (const char* n : nomes)
        if (campo.compare(QLatin1String(n), Qt::CaseInsensitive) == 0) return true;
    return false;
}

// The column colour of the control grid.
QColor ctrlCorColuna(const QString& campo)
{
    // This is the base colour; desenhaCelula may replace it according to the row and its
    // selection.
    if (ctrlEm(campo, {"TEMPERATURA", "FR", "FC", "PAS", "SO2", "NECESSITAO2", "CONCIENCIA"})) return kCtrlVerde;
    if (ctrlEm(campo, {"IV", "TOTALDRENO", "BALANCO", "NOMECONCIENCIA"})) return kCtrlAzulClaro;
    return QColor(Qt::white);
}

// The window's pictures, drawn: pain faces, the NEWS colours and the sepsis alert.
void ctrlDesenhaFigura(QPainter* p, const QRect& celula, int figura)
{
    // -1 is how the two picture functions say there is nothing to draw.
    if (figura < 0) return;
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    // The picture is a square 4 pixels smaller than the cell's shorter side, but at least 6. A
    // cell of 35 by 20 gives 16.
    const int lado = std::max(6, std::min(celula.width(), celula.height()) - 4);
    QRectF r(0, 0, lado, lado);
    r.moveCenter(QRectF(celula).center());
    if (figura >= 18 && figura <= 23) {
        // Faces from smiling (no pain) to crying (worst pain).
        static const QColor cores[] = {QColor(120, 200, 80), QColor(180, 210, 60), QColor(240, 200, 40),
                                       QColor(245, 150, 40), QColor(230, 80, 40), QColor(60, 170, 70)};
        // Picture 23 is degree 0 and 18 to 22 are degrees 1 to 5. The colour table is indexed by
        // picture instead, so the no-pain colour is its last entry.
        const int grau = figura == 23 ? 0 : figura - 17;   // 0 .. 5
        p->setBrush(cores[figura - 18]);
        p->setPen(QPen(Qt::black, 1));
        p->drawEllipse(r);
        const qreal ex = lado * 0.3, ey = lado * 0.36, er = std::max<qreal>(1, lado * 0.07);
        p->setBrush(Qt::black);
        p->drawEllipse(QPointF(r.left() + ex, r.top() + ey), er, er);
        p->drawEllipse(QPointF(r.right() - ex, r.top() + ey), er, er);
        QPainterPath boca;
        // Y grows downwards, so a positive curve bends the mouth into a smile and a negative one
        // into a frown. Degree 0 gives 0.18 of the side, degree 2 almost flat at 0.02, degree 5
        // gives -0.22.
        const qreal y = r.top() + lado * 0.68, curva = lado * (0.18 - 0.08 * grau);
        boca.moveTo(r.left() + lado * 0.28, y);
        boca.quadTo(r.center().x(), y + curva, r.right() - lado * 0.28, y);
        p->setBrush(Qt::NoBrush);
        p->drawPath(boca);
    } else if (figura == 2) {
        QPolygonF tri{QPointF(r.center().x(), r.top()), r.bottomRight(), r.bottomLeft()};
        p->setBrush(QColor(220, 30, 30));
        p->setPen(Qt::NoPen);
        p->drawPolygon(tri);
        p->setPen(Qt::white);
        QFont f = p->font();
        f.setBold(true);
        p->setFont(f);
        // Lowering the top edge by a fifth moves the centred mark down, into the wider part of the
        // triangle.
        p->drawText(r.adjusted(0, lado * 0.2, 0, 0), Qt::AlignCenter, QStringLiteral("!"));
    } else {
        // Any number not handled above ends in the red circle, which is how 16 gets its colour.
        QColor cor;
        if (figura == 24) cor = QColor(40, 110, 230);
        else if (figura == 26) cor = QColor(40, 170, 60);
        else if (figura == 25) cor = QColor(250, 140, 20);
        else cor = QColor(220, 30, 30);
        p->setBrush(cor);
        p->setPen(QPen(Qt::black, 1));
        p->drawEllipse(r);
    }
    p->restore();
}

bool ctrlTemLinha(db::Query* q) { return q && q->active() && !q->isEmpty(); }

}  // namespace

// The datasets and their handlers are set up before the two tabs, because the tabs bind their
// grids and edit boxes to them. Database work goes through the window's transaction, so rows
// written here are committed with it.
TPaginaControles::TPaginaControles(TCad_Enfermagem* janela, QTabWidget* principal) : QObject(janela), m_janela(janela), m_principal(principal)
{
    TSGBD& s = *SGBD();
    // The drugs of the selected control row.
    DrogasBalanco = new db::DataSet(s.Fatura, janela->Transacao, this);
    DrogasBalanco->setObjectName(QStringLiteral("DrogasBalanco"));
    // The :EVOLUCAO parameter takes its value from the master row linked further down, so the
    // drugs change with the selected control row.
    DrogasBalanco->setSql(QStringList{QStringLiteral("SELECT INDICE, NUMERO, CODIGOMM, NOME, QUANTIDADE, USER1, USER2, DATAUSER1, DATAUSER2,  "
                                                     "VERSAO1, VERSAO2, IP1, IP2"),
                                      QStringLiteral("FROM MEDICAMENTOBALANCO"), QStringLiteral("WHERE NUMERO = :EVOLUCAO")});
    DrogasBalanco->setInsertSql(QStringLiteral(
        "INSERT INTO MEDICAMENTOBALANCO (INDICE, NUMERO, CODIGOMM, NOME, QUANTIDADE, USER1, USER2, DATAUSER1, DATAUSER2, VERSAO1, VERSAO2, "
        "IP1, IP2) VALUES (:INDICE, :NUMERO, :CODIGOMM, :NOME, :QUANTIDADE, :USER1, :USER2, :DATAUSER1, :DATAUSER2, :VERSAO1, :VERSAO2, "
        ":IP1, :IP2)"));
    // The update leaves USER1, DATAUSER1, IP1 and VERSAO1 alone, so the stamp of who entered the
    // drug survives later edits.
    DrogasBalanco->setModifySql(QStringLiteral(
        "UPDATE MEDICAMENTOBALANCO SET CODIGOMM = :CODIGOMM, NOME = :NOME, QUANTIDADE = :QUANTIDADE, USER2 = :USER2, DATAUSER2 = :DATAUSER2, "
        "IP2 = :IP2, VERSAO2 = :VERSAO2 WHERE INDICE = :OLD_INDICE"));
    DrogasBalanco->setDeleteSql(QStringLiteral("DELETE FROM MEDICAMENTOBALANCO WHERE INDICE = :OLD_INDICE"));
    DrogasBalanco->keyFields = QStringLiteral("INDICE");
    // The key is drawn from the generator on posting, so the insert form needs none while it is
    // being filled in.
    DrogasBalanco->generatorField = {QStringLiteral("INDICE"), QStringLiteral("GEN_MEDICAMENTOBALANCO"), 1,
                                     db::DataSet::GeneratorField::Apply::OnPost};
    DrogasBalanco->addField(QStringLiteral("CODIGOMM"))->onValidate = [this](db::Field& f) { validaSolucao(f); };
    DrogasBalanco->addField(QStringLiteral("CODIGOMM"))->displayLabel = QStringLiteral("Codigo");
    // A drug row stores the key of its control row, so that row must exist and be out of editing
    // before a drug can be added. The access right is checked after that.
    DrogasBalanco->beforeInsert = [this](db::DataSet&) {
        if (!ctrlTemLinha(m_janela->Evolucao) || m_janela->Evolucao->state() != db::State::Browse)
            regra::recusa(ui::MsgKind::Warning, QStringLiteral("Favor adicionar primeiro uma evolução!"));
        exigeDireito("INCLUIR");
    };
    DrogasBalanco->beforeEdit = [this](db::DataSet&) { exigeDireito("ALTERAR"); };
    DrogasBalanco->beforeDelete = [this](db::DataSet&) { exigeDireito("EXCLUIR"); };
    DrogasBalanco->afterInsert = [this](db::DataSet& ds) { drogaAposInserir(ds); };
    DrogasBalanco->afterEdit = [](db::DataSet& ds) {
        regra::poe(&ds, "USER2", Sessao().UsuarioEmUso.toInt());
        regra::poe(&ds, "DATAUSER2", QDateTime::currentDateTime());
        // Address and version are cut to 16 and 20 characters before they are stored, here and in
        // drogaAposInserir.
        regra::poe(&ds, "IP2", Arquivos::IPEstacao.left(16));
        regra::poe(&ds, "VERSAO2", Arquivos::VersaoSistema.left(20));
    };
    // Each drug row is committed at once with the control row's IV, the sum
    // of its drugs, written in the same transaction.
    const auto gravado = [this](db::DataSet& ds) {
        const QVariant numero = regra::campo(m_janela->Evolucao, "EVOLUCAO")->value();
        db::Query iv(SGBD()->Fatura, m_janela->Transacao);
        // The total is computed again from the stored rows, so insert, edit and delete share one
        // statement. Drugs of 100 and 250 give IV 350; removing the 250 gives 100, and removing
        // the last one gives 0 instead of null.
        iv.setSql(QStringLiteral("UPDATE EVOLUCAOENF SET IV = (SELECT COALESCE(SUM(M.QUANTIDADE), 0) FROM MEDICAMENTOBALANCO M "
                                 "WHERE M.NUMERO = :NUMERO) WHERE EVOLUCAO = :NUMERO"));
        iv.setParam(QStringLiteral("NUMERO"), numero);
        iv.execSQL();
        m_janela->DrogasBalancoAfterPost(ds);
        // Comes last because the balance query sums the IV just written.
        AtualizaBalanco();
    };
    DrogasBalanco->afterPost = gravado;
    DrogasBalanco->afterDelete = gravado;
    // The link is made last, when the SQL and the handlers are in place. From here the dataset
    // follows the window's current control row.
    DrogasBalanco->setMasterSource(janela->DataSource);

    // The stay's sums, from the attendance's start on.
    Balanco = new db::Query(s.Fatura, janela->Transacao, this);
    Balanco->setObjectName(QStringLiteral("Balanco"));
    QString somas = QStringLiteral("SELECT ");
    // Each of these sums ends with a comma because the drain sums follow; in the next loop the
    // twelfth drain leaves it out and closes the list.
    for (const char* c : {"VO", "IV", "MED", "SANGUE", "DIURESE", "GI", "HEMODIALISE"})
        somas += QStringLiteral("CAST(SUM(E.%1) AS BIGINT) AS %1, ").arg(QLatin1String(c));
    for (int i = 0; i < 12; ++i)
        somas += QStringLiteral("CAST(SUM(E.%1) AS BIGINT) AS %1%2").arg(QLatin1String(evolucaoenf::kColunasDreno[i]), i < 11 ? QStringLiteral(", ") : QString());
    // Limits the sums to vital-sign rows of TIPO 7 dated from the attendance's A_DATAFAT on, so
    // earlier rows of the same attendance do not count.
    Balanco->setSql(QStringList{somas, QStringLiteral("FROM EVOLUCAOENF E"), QStringLiteral("INNER JOIN CPS1 C ON (C.CODIGOCPS=E.CODIGOCPS)"),
                                QStringLiteral("WHERE E.CODIGOCPS=:CODIGOCPS AND E.DATAHORA>=C.A_DATAFAT AND E.TIPO='7' AND CONTEUDO='SINAIS VITAIS' ")});
    Balanco->addCalculatedField(QStringLiteral("TOTALDRENO"), db::FieldType::Integer);
    Balanco->addCalculatedField(QStringLiteral("BALANCO"), db::FieldType::Integer);
    // Drain total and balance are derived from the summed columns on the client, and rounded once
    // at the end rather than reading by reading.
    Balanco->onCalcFields = [](db::Query& q) {
        const evolucaoenf::Fluidos f = evolucaoenf::LeFluidos(&q);
        regra::poe(&q, "TOTALDRENO", qRound64(f.drenos));
        regra::poe(&q, "BALANCO", qRound64(evolucaoenf::Balanco(f)));
    };

    PesoAltura = new db::DataSet(s.Fatura, janela->Transacao, this);
    PesoAltura->setObjectName(QStringLiteral("PesoAltura"));
    PesoAltura->setSql(QStringLiteral("SELECT CODIGOCPS, PESO, ALTURA FROM CPS1 WHERE CODIGOCPS = :CODIGOCPS"));
    // Weight and height belong to the attendance row itself; the update writes just those two
    // columns and leaves the rest of CPS1 untouched.
    PesoAltura->setModifySql(QStringLiteral("UPDATE CPS1 SET PESO = :PESO, ALTURA = :ALTURA WHERE CODIGOCPS = :OLD_CODIGOCPS"));
    PesoAltura->keyFields = QStringLiteral("CODIGOCPS");
    PesoAltura->beforeEdit = [this](db::DataSet&) { exigeDireito("ALTERAR"); };

    // Returns 0 when the user picks nothing, which the caller treats as a cancelled choice.
    escolheSolucao = [] {
        TConsulta* c = Consulta();
        return c->ShowSolucoes() == TConsulta::Escolheu ? c->inteiro(QStringLiteral("Solucoes")) : 0;
    };
    // The order of these two calls is also the order of the tabs.
    criaControle();
    criaSV();
}

// The master source comes from the window, so the link is cut before QObject deletes the child
// datasets.
TPaginaControles::~TPaginaControles() { DrogasBalanco->setMasterSource(nullptr); }

// Either right is enough: the nursing evolution program is asked first, and the window's own right
// is demanded when that one is missing.
void TPaginaControles::exigeDireito(const char* coluna)
{
    if (!DireitoPrograma(QString::fromUtf8(kCtrlProgramas), coluna)) ExigeDireito(m_janela, coluna);
}

void TPaginaControles::criaControle()
{
    // Created without a parent; addTab at the end of the method places it in the tab widget, which
    // takes it over.
    Controle = new QWidget;
    Controle->setObjectName(QStringLiteral("Controle"));
    auto* raiz = new QVBoxLayout(Controle);
    raiz->setContentsMargins(2, 2, 2, 2);
    raiz->setSpacing(2);

    auto* barra = new QHBoxLayout;
    const auto botao = [&](const char* nome, const char* texto) {
        auto* b = new QPushButton(QString::fromUtf8(texto), Controle);
        b->setObjectName(QLatin1String(nome));
        barra->addWidget(b);
        return b;
    };
    // "Outros" and "Balanço Hidrico" have nothing to show here: hidden.
    botao("SpeedButton40", "Outros")->hide();
    connect(botao("SpeedButton41", "Todos"), &QPushButton::clicked, this, ui::guarded([this] { SpeedButton41Click(); }));
    connect(botao("SpeedButton42", "Sinais Vitais"), &QPushButton::clicked, this, ui::guarded([this] { SpeedButton42Click(); }));
    botao("SpeedButton43", "Balanço Hidrico")->hide();
    barra->addSpacing(16);
    auto* legenda = new QLabel(QStringLiteral("Colunas em verde, fazem parte do Indicador News"), Controle);
    legenda->setStyleSheet(QStringLiteral("background-color: rgb(192,220,192); padding: 2px;"));
    barra->addWidget(legenda);
    barra->addSpacing(16);
    barra->addWidget(new QLabel(QStringLiteral("Ganhos: VO/SNE, IV, MED, Sangue"), Controle));
    barra->addSpacing(8);
    barra->addWidget(new QLabel(QStringLiteral("Perdas: Diur, HD, GI, Drenos"), Controle));
    barra->addStretch(1);
    auto* rotulo = new QLabel(QStringLiteral("Acumulado Balanço Hidrico:"), Controle);
    QFont negrito = rotulo->font();
    negrito.setBold(true);
    rotulo->setFont(negrito);
    barra->addWidget(rotulo);
    w_Acumulado = new QLabel(QStringLiteral("0"), Controle);
    w_Acumulado->setObjectName(QStringLiteral("w_Acumulado"));
    w_Acumulado->setFont(negrito);
    w_Acumulado->setMinimumWidth(60);
    barra->addWidget(w_Acumulado);
    raiz->addLayout(barra);

    auto* divisor = new QSplitter(Qt::Vertical, Controle);
    raiz->addWidget(divisor, 1);
    DBGrid14 = new ui::DBGrid(divisor);
    DBGrid14->setObjectName(QStringLiteral("DBGrid14"));
    DBGrid14->setDataSource(m_janela->DataSource);
    DBGrid14->setTitleColor(QColor(0x87, 0xCE, 0xEB));
    // The order matters beyond looks: the vital-signs view hides the run from GLICEMIA to DEJECAO,
    // so a column moved into or out of that run changes what the button hides.
    QList<ui::GridColumn> colunas{
        {QStringLiteral("COR"), QStringLiteral("News"), 40},          {QStringLiteral("SEPSE1"), QStringLiteral("Sepse"), 45},
        {QStringLiteral("DATAHORA"), QStringLiteral("Data e Hora"), 90}, {QStringLiteral("TEMPERATURA"), QStringLiteral("Temp."), 45},
        {QStringLiteral("FR"), QStringLiteral("FR"), 38},              {QStringLiteral("FC"), QStringLiteral("FC"), 40},
        {QStringLiteral("PAS"), QStringLiteral("PAS"), 40},            {QStringLiteral("PAD"), QStringLiteral("PAD"), 40},
        {QStringLiteral("PAM"), QStringLiteral("PAM"), 40},            {QStringLiteral("PIC"), QStringLiteral("PIC"), 35},
        {QStringLiteral("SO2"), QStringLiteral("SO2"), 35},            {QStringLiteral("GLICEMIA"), QStringLiteral("Glicemia"), 60},
        {QStringLiteral("DOR"), QStringLiteral("Dor"), 35},            {QStringLiteral("VO"), QStringLiteral("VO/SNE"), 50},
        {QStringLiteral("IV"), QStringLiteral("IV"), 40},              {QStringLiteral("MED"), QStringLiteral("MED"), 40},
        {QStringLiteral("SANGUE"), QStringLiteral("Sangue"), 52},      {QStringLiteral("DIURESE"), QStringLiteral("Diur"), 45},
        {QStringLiteral("HEMODIALISE"), QStringLiteral("HD"), 35},     {QStringLiteral("GI"), QStringLiteral("GI"), 35},
        {QStringLiteral("TOTALDRENO"), QStringLiteral("Drenos"), 45},  {QStringLiteral("BALANCO"), QStringLiteral("Balanço"), 55},
        {QStringLiteral("DEJECAO"), QStringLiteral("Dejeções"), 62},   {QStringLiteral("NECESSITAO2"), QStringLiteral("Uso O2"), 52},
        {QStringLiteral("CONCIENCIA"), QStringLiteral("Nível Consciência"), 110},
        {QStringLiteral("NOMECONCIENCIA"), QStringLiteral("Conciência"), 110},
        {QStringLiteral("SONOLENCIA"), QStringLiteral("Sonolência"), 60}, {QStringLiteral("AGITACAO"), QStringLiteral("Agitação"), 55},
        {QStringLiteral("CONFUSAOMENTAL"), QStringLiteral("Conf. Mental"), 65}, {QStringLiteral("COMA"), QStringLiteral("Coma"), 40},
        {QStringLiteral("DISPNEIA"), QStringLiteral("Dispnéia"), 55},  {QStringLiteral("IMPRESSO"), QStringLiteral("Impresso?"), 55},
        {QStringLiteral("A_NOME"), QStringLiteral("Usuário"), 110}};
    // Whole millilitres and readings; temperature and mean pressure with one place.
    for (const char* c : {"FR", "FC", "PAS", "PAD", "PIC", "SO2", "GLICEMIA", "DOR", "VO", "IV", "MED", "SANGUE", "DIURESE", "HEMODIALISE", "GI"})
        m_janela->Evolucao->addField(QLatin1String(c))->displayFormat = QStringLiteral("0");
    // Formats are set on the dataset's fields, so they also reach the drain boxes bound to the
    // same fields. They are in place before the columns are assigned.
    for (const char* c : evolucaoenf::kColunasDreno) m_janela->Evolucao->addField(QLatin1String(c))->displayFormat = QStringLiteral("0");
    for (const char* c : {"TEMPERATURA", "PAM"}) m_janela->Evolucao->addField(QLatin1String(c))->displayFormat = QStringLiteral("0.0");
    DBGrid14->setColumns(colunas);
    DBGrid14->setEditable(true);
    // These columns are not typed in here. IV in particular is the sum of the drug rows, so a
    // typed value would be overwritten by the next drug posted.
    for (const char* c : {"COR", "SEPSE1", "IV", "TOTALDRENO", "BALANCO", "NOMECONCIENCIA", "IMPRESSO", "A_NOME"})
        DBGrid14->setFieldReadOnly(QLatin1String(c), true);
    ui::GridEditor sn;
    sn.pickList = {QStringLiteral("S"), QStringLiteral("N")};
    DBGrid14->setFieldEditor(QStringLiteral("NECESSITAO2"), sn);
    ui::GridEditor consciencia;
    consciencia.pickList = {QStringLiteral("0-Alerta"), QStringLiteral("1-Resp. Estímulo Verbal"), QStringLiteral("2-Resp. estímulo doloroso"),
                            QStringLiteral("3-Inconsciente")};
    consciencia.storeCode = true;
    DBGrid14->setFieldEditor(QStringLiteral("CONCIENCIA"), consciencia);
    // Pain is picked on the pain scale (F1, the cell's button or a key); its number is kept.
    ui::GridEditor dor;
    dor.lookup = true;
    DBGrid14->setFieldEditor(QStringLiteral("DOR"), dor);
    // Other columns are ignored. The pain scale dialog is created on first use with the grid as
    // parent and then reused; it writes the choice into the current control row.
    DBGrid14->onLookup = [this](db::Field* f, int, const QString&) {
        if (!f || f->fieldName() != QLatin1String("DOR")) return;
        ui::runGuarded([this] {
            if (!EscalaDor) EscalaDor = new TEscalaDor(DBGrid14);
            escalas::escolheDor(*EscalaDor, *m_janela->Evolucao);
        });
    };
    DBGrid14->onDrawColumnCell = [this](QPainter* p, const QStyleOptionViewItem& o, int linha, db::Field* f) {
        return desenhaCelula(DBGrid14, p, o, linha, f);
    };
    // Follows the focused cell. The hint changes just when the column has an entry, and an entry
    // without text clears it.
    connect(DBGrid14->selectionModel(), &QItemSelectionModel::currentChanged, DBGrid14, [this](const QModelIndex& atual) {
        db::Field* f = atual.isValid() ? DBGrid14->dataModel()->columnField(atual.column()) : nullptr;
        if (!f) return;
        if (const std::optional<QString> dica = controlesv::DicaDaColuna(f->fieldName())) DBGrid14->setToolTip(*dica);
    });

    auto* baixo = new QWidget(divisor);
    auto* colunaBaixo = new QVBoxLayout(baixo);
    colunaBaixo->setContentsMargins(0, 0, 0, 0);
    auto* faixa = new QLabel(QStringLiteral("  Drogas Associadas (Soma na colula acima IV)"), baixo);
    faixa->setObjectName(QStringLiteral("FaixaDrogas"));
    faixa->setStyleSheet(QStringLiteral("background-color: rgb(215,226,255); padding: 2px;"));
    colunaBaixo->addWidget(faixa);
    auto* linhaBaixo = new QHBoxLayout;
    colunaBaixo->addLayout(linhaBaixo, 1);
    DBGrid13 = new ui::DBGrid(baixo);
    DBGrid13->setObjectName(QStringLiteral("DBGrid13"));
    auto* xDrogas = new db::DataSource(DrogasBalanco, this);
    DBGrid13->setDataSource(xDrogas);
    DBGrid13->setColumns({{QStringLiteral("CODIGOMM"), QStringLiteral("Codigo"), 60},
                          {QStringLiteral("NOME"), QStringLiteral("Descrição da Droga"), 260},
                          {QStringLiteral("QUANTIDADE"), QStringLiteral("Quantidade (ml)"), 100},
                          {QStringLiteral("USER1"), QStringLiteral("Usuário"), 60}});
    DBGrid13->setEditable(true);
    DBGrid13->setFieldReadOnly(QStringLiteral("USER1"), true);
    ui::GridEditor solucao;
    // Codes come from the solutions lookup, which lands in DBGrid13EditButtonClick; a typed code
    // passes through the same field validation.
    solucao.lookup = true;
    solucao.letters = false;
    DBGrid13->setFieldEditor(QStringLiteral("CODIGOMM"), solucao);
    DBGrid13->onLookup = [this](db::Field*, int, const QString&) { DBGrid13EditButtonClick(); };
    DBGrid13->onDrawColumnCell = [this](QPainter* p, const QStyleOptionViewItem& o, int linha, db::Field* f) {
        return desenhaCelula(DBGrid13, p, o, linha, f);
    };
    // Focus entering the drugs grid must save a pending control row first, since a drug can be
    // added just to a stored one; the filter catches that moment.
    DBGrid13->installEventFilter(this);
    linhaBaixo->addWidget(DBGrid13, 3);

    auto* drenos = new QGroupBox(QStringLiteral("DRENOS"), baixo);
    drenos->setObjectName(QStringLiteral("PainelDrenos"));
    auto* grade = new QGridLayout(drenos);
    grade->setContentsMargins(4, 4, 4, 4);
    grade->setVerticalSpacing(1);
    // The boxes fill column by column, four to a column, so the order here is the order on screen.
    // Entry 5, "Penrose Esquerdo", goes to row 1, with its label in grid column 2 and its box in
    // column 3.
    static const struct {
        const char* campo;
        const char* titulo;
    } kDrenos[] = {{"DRENOTORAXD", "Torax Direito"},     {"DRENOTORAXE", "Torax Esquerdo"},     {"DRENOBLAKED", "Blake Direito"},
                   {"DRENOBLAKEE", "Blake Esquerdo"},    {"DRENOPENROSED", "Penrose Direito"},  {"DRENOPENROSEE", "Penrose Esquerdo"},
                   {"DRENOTUBULARD", "Tubular Direito"}, {"DRENOTUBULARE", "Tubular Esquerdo"}, {"DRENOPORTOVACD", "Portovac Direito"},
                   {"DRENOPORTOVACE", "Portovac Esquerdo"}, {"DVE", "DVE"},                     {"VAC", "VAC"}};
    int n = 0;
    for (const auto& d : kDrenos) {
        // Bound to the same source as the control grid, so typing here edits the current control
        // row and is saved with it.
        auto* e = new ui::DBEdit(m_janela->DataSource, QLatin1String(d.campo), drenos);
        e->setObjectName(QStringLiteral("w_") + QLatin1String(d.campo));
        e->setMaximumWidth(55);
        grade->addWidget(new QLabel(QString::fromUtf8(d.titulo), drenos), n % 4, (n / 4) * 2);
        grade->addWidget(e, n % 4, (n / 4) * 2 + 1);
        ++n;
    }
    linhaBaixo->addWidget(drenos);

    auto* outros = new QGroupBox(QStringLiteral("OUTROS"), baixo);
    outros->setObjectName(QStringLiteral("PainelOutros"));
    auto* form = new QFormLayout(outros);
    auto* xPeso = new db::DataSource(PesoAltura, this);
    auto* peso = new ui::DBEdit(xPeso, QStringLiteral("PESO"), outros);
    peso->setObjectName(QStringLiteral("w_Peso"));
    auto* altura = new ui::DBEdit(xPeso, QStringLiteral("ALTURA"), outros);
    altura->setObjectName(QStringLiteral("w_Altura"));
    form->addRow(QStringLiteral("Peso"), peso);
    form->addRow(QStringLiteral("Altura"), altura);
    auto* gravar = new QPushButton(QStringLiteral("Gravar"), outros);
    gravar->setObjectName(QStringLiteral("BotaoPesoAltura"));
    gravar->setToolTip(QStringLiteral("Gravar Peso x Altura"));
    connect(gravar, &QPushButton::clicked, this, ui::guarded([this] { BotaoPesoAlturaClick(); }));
    form->addRow(gravar);
    linhaBaixo->addWidget(outros);
    divisor->setStretchFactor(0, 3);
    divisor->setStretchFactor(1, 2);
    // The lower half of the splitter, hidden and shown by the two view buttons. The strip is
    // listed as well although it sits inside the other widget.
    m_escondidos = {faixa, baixo};

    m_principal->addTab(Controle, QStringLiteral("Controle"));
}

void TPaginaControles::criaSV()
{
    TabSV = new QWidget;
    TabSV->setObjectName(QStringLiteral("TabSV"));
    auto* raiz = new QVBoxLayout(TabSV);
    raiz->setContentsMargins(2, 2, 2, 2);
    auto* grupo = new QGroupBox(QStringLiteral(" Resultados dos Exames"), TabSV);
    grupo->setObjectName(QStringLiteral("TipodeGrafico"));
    auto* linha = new QHBoxLayout(grupo);
    auto* botoes = new QButtonGroup(grupo);
    for (int i = 0; i < 4; ++i) {
        auto* r = new QRadioButton(QString::fromUtf8(controlesv::kTiposGrafico[i]), grupo);
        r->setObjectName(QStringLiteral("TipodeGrafico%1").arg(i));
        r->setChecked(i == 0);
        // The id equals the chart type, so the click handler can pass it straight on.
        botoes->addButton(r, i);
        linha->addWidget(r);
    }
    linha->addStretch(1);
    // Qt emits idClicked for user clicks and not for the setChecked above, so building the tab
    // does not draw a chart.
    connect(botoes, &QButtonGroup::idClicked, this, [this](int id) { ui::runGuarded([this, id] { TipodeGraficoClick(id); }); });
    raiz->addWidget(grupo);
    // The view takes ownership of the chart; later redraws reuse it and replace its series and
    // axes.
    GraficoSV = new QChartView(new QChart, TabSV);
    GraficoSV->setObjectName(QStringLiteral("GraficoSV"));
    GraficoSV->setRenderHint(QPainter::Antialiasing);
    GraficoSV->chart()->setTitle(QStringLiteral("Sinais Vitaes"));
    raiz->addWidget(GraficoSV, 1);
    m_principal->addTab(TabSV, QStringLiteral("SV"));
}

// Paints a whole cell and returns true to say it is done. Background and text colour are settled
// first, then three columns of the control grid get a picture in place of text.
bool TPaginaControles::desenhaCelula(ui::DBGrid* grade, QPainter* p, const QStyleOptionViewItem& o, int linha, db::Field* f)
{
    const QString campo = f->fieldName();
    const bool comEstado = o.state & (QStyle::State_Selected | QStyle::State_HasFocus);
    // Record numbers count from 1: an odd record is an even grid row.
    const bool registroImpar = linha % 2 == 0;
    QColor fundo = grade == DBGrid14 ? ctrlCorColuna(campo) : QColor(Qt::white);
    QColor texto = o.palette.color(QPalette::Text);
    // On odd records focus alone is enough for the highlight, while even records need the cell to
    // be selected.
    if (comEstado && registroImpar) {
        fundo = o.palette.color(QPalette::Highlight);
        texto = o.palette.color(QPalette::HighlightedText);
    } else if (registroImpar) {
        texto = Qt::black;
        bool verde = false;
        // The green columns belong to the control grid, so the drugs grid paints its odd records
        // light blue throughout.
        for (const char* c : kCtrlVerdes) verde = verde || (grade == DBGrid14 && campo == QLatin1String(c));
        if (!verde) fundo = kCtrlAzulClaro;
    } else if (o.state & QStyle::State_Selected) {
        fundo = o.palette.color(QPalette::Highlight);
        texto = o.palette.color(QPalette::HighlightedText);
    }
    p->fillRect(o.rect, fundo);
    // The value is read by row number because the row being painted is often not the dataset's
    // current record.
    const QVariant valor = grade->valueAt(linha, campo);
    if (grade == DBGrid14) {
        if (campo == QLatin1String("DOR")) {
            // Null and blank are tested first because they would convert to 0, which has a face of
            // its own and would show as "no pain".
            if (!valor.isNull() && !valor.toString().trimmed().isEmpty()) ctrlDesenhaFigura(p, o.rect, controlesv::FiguraDor(valor.toInt()));
            return true;
        }
        if (campo == QLatin1String("COR")) {
            if (valor.toString().trimmed() != QLatin1String("Nada")) ctrlDesenhaFigura(p, o.rect, controlesv::FiguraNews(valor.toString()));
            return true;
        }
        if (campo == QLatin1String("SEPSE1")) {
            // The alert appears from a value of 2 up; 0, 1 and null leave the cell empty.
            if (valor.toInt() >= 2) ctrlDesenhaFigura(p, o.rect, 2);
            return true;
        }
    }
    p->setPen(texto);
    const db::FieldType tipo = f->dataType();
    const bool numero = tipo == db::FieldType::Integer || tipo == db::FieldType::LargeInt || tipo == db::FieldType::Float ||
                        tipo == db::FieldType::Numeric;
    const Qt::Alignment alinha = numero ? Qt::AlignRight | Qt::AlignVCenter : Qt::AlignLeft | Qt::AlignVCenter;
    p->drawText(o.rect.adjusted(3, 0, -3, 0), alinha, f->dataSet()->displayTextAt(linha, f->index()));
    return true;
}

// Called for every page, not just these two. Leaving the control page closes its datasets,
// entering it opens them for the given attendance, and the chart is built just while its tab is in
// view.
void TPaginaControles::carrega(QWidget* pagina, const QString& atendimento)
{
    // Stored before anything else because the balance and the chart read the attendance from this
    // member.
    m_atendimento = atendimento.trimmed();
    if (pagina != Controle) {
        // A drug row still being written is brought out of editing before the close. Weight and
        // height are treated differently: an edit not saved with "Gravar" is dropped.
        if (DrogasBalanco->active()) DrogasBalanco->checkBrowseMode();
        if (PesoAltura->active() && PesoAltura->state() == db::State::Edit) PesoAltura->cancel();
        DrogasBalanco->close();
        PesoAltura->close();
        Balanco->close();
    } else {
        // Closing first forces a fresh read when the page is entered again for the same or another
        // attendance.
        DrogasBalanco->close();
        DrogasBalanco->open();
        PesoAltura->close();
        PesoAltura->setParam(QStringLiteral("CODIGOCPS"), m_atendimento.toLongLong());
        PesoAltura->open();
        AtualizaBalanco();
    }
    if (pagina == TabSV && !m_atendimento.isEmpty()) MontaGraficoSinaisVitais();
}

void TPaginaControles::AtualizaBalanco()
{
    // The parameter is set while the query is closed, and reopening recalculates the sums. An
    // empty attendance converts to 0.
    Balanco->close();
    Balanco->setParam(QStringLiteral("CODIGOCPS"), m_atendimento.toLongLong());
    Balanco->open();
    w_Acumulado->setText(QString::number(acumulado()));
}

// Gives 0 while the query is closed or has no row, so the label has a number to show.
qint64 TPaginaControles::acumulado() const
{
    if (!ctrlTemLinha(Balanco)) return 0;
    return Balanco->fieldByName(QStringLiteral("BALANCO"))->asLargeInt();
}

// Reduces the page to vital signs by hiding the lower panel and a run of grid columns. The columns
// are copied, changed and assigned back, as changing the copy alone has no effect on the grid.
void TPaginaControles::SpeedButton42Click()
{
    for (QWidget* w : m_escondidos) w->hide();
    QList<ui::GridColumn> colunas = DBGrid14->dataModel()->columns();
    bool dentro = false;
    for (ui::GridColumn& c : colunas) {
        // The run starts before the hiding test and ends after it, so GLICEMIA and DEJECAO are
        // hidden along with what lies between them.
        if (c.fieldName == QLatin1String("GLICEMIA")) dentro = true;
        if (dentro) c.visible = false;
        if (c.fieldName == QLatin1String("DEJECAO")) dentro = false;
    }
    // Whole millilitres and readings; temperature and mean pressure with one place.
    for (const char* c : {"FR", "FC", "PAS", "PAD", "PIC", "SO2", "GLICEMIA", "DOR", "VO", "IV", "MED", "SANGUE", "DIURESE", "HEMODIALISE", "GI"})
        m_janela->Evolucao->addField(QLatin1String(c))->displayFormat = QStringLiteral("0");
    for (const char* c : evolucaoenf::kColunasDreno) m_janela->Evolucao->addField(QLatin1String(c))->displayFormat = QStringLiteral("0");
    for (const char* c : {"TEMPERATURA", "PAM"}) m_janela->Evolucao->addField(QLatin1String(c))->displayFormat = QStringLiteral("0.0");
    DBGrid14->setColumns(colunas);
}

// Undoes the vital-signs view by making every column visible, with no need to know which ones had
// been hidden.
void TPaginaControles::SpeedButton41Click()
{
    for (QWidget* w : m_escondidos) w->show();
    QList<ui::GridColumn> colunas = DBGrid14->dataModel()->columns();
    for (ui::GridColumn& c : colunas) c.visible = true;
    // Whole millilitres and readings; temperature and mean pressure with one place.
    for (const char* c : {"FR", "FC", "PAS", "PAD", "PIC", "SO2", "GLICEMIA", "DOR", "VO", "IV", "MED", "SANGUE", "DIURESE", "HEMODIALISE", "GI"})
        m_janela->Evolucao->addField(QLatin1String(c))->displayFormat = QStringLiteral("0");
    for (const char* c : evolucaoenf::kColunasDreno) m_janela->Evolucao->addField(QLatin1String(c))->displayFormat = QStringLiteral("0");
    for (const char* c : {"TEMPERATURA", "PAM"}) m_janela->Evolucao->addField(QLatin1String(c))->displayFormat = QStringLiteral("0.0");
    DBGrid14->setColumns(colunas);
}

void TPaginaControles::BotaoPesoAlturaClick()
{
    if (!PesoAltura->active() || PesoAltura->isEmpty()) return;
    // Without an edit under way there is nothing to post, and the right is not demanded.
    if (PesoAltura->state() != db::State::Edit) return;
    exigeDireito("ALTERAR");
    PesoAltura->post();
    // Commits the change but keeps the transaction context alive, so the window's other open
    // datasets remain usable.
    m_janela->Transacao->commitRetaining();
}

bool TPaginaControles::eventFilter(QObject* o, QEvent* e)
{
    if (o == DBGrid13 && e->type() == QEvent::FocusIn) ui::runGuarded([this] { DBGrid13Enter(); });
    // The event is passed on in any case, so the grid still receives the focus.
    return QObject::eventFilter(o, e);
}

void TPaginaControles::DBGrid13Enter()
{
    db::DataSet* ev = m_janela->Evolucao;
    if (ev->state() == db::State::Insert || ev->state() == db::State::Edit) {
        m_janela->ActGravarExecute();
        // A save that did not go through leaves the row in editing, and the cursor stays there so
        // the entry is not lost.
        if (ev->state() != db::State::Browse) return;
        // After a save the cursor goes to the first control row, and the drugs grid follows it.
        ev->first();
    }
}

void TPaginaControles::DBGrid13EditButtonClick()
{
    if (!DrogasBalanco->active()) return;
    const int codigo = escolheSolucao ? escolheSolucao() : 0;
    if (codigo <= 0) return;
    // An empty list starts a new drug row and a filled one edits the current row. A row already
    // being inserted or edited is left as it is and just receives the code.
    if (DrogasBalanco->state() == db::State::Browse) {
        if (DrogasBalanco->isEmpty()) DrogasBalanco->append();
        else DrogasBalanco->edit();
    }
    // Setting the code runs validaSolucao, which checks it and fills in the name.
    DrogasBalanco->fieldByName(QStringLiteral("CODIGOMM"))->setValue(codigo);
}

void TPaginaControles::drogaAposInserir(db::DataSet& ds)
{
    // Ties the drug to the current control row; beforeInsert has already made sure that this row
    // exists and is stored.
    regra::poe(&ds, "NUMERO", regra::campo(m_janela->Evolucao, "EVOLUCAO")->value());
    regra::poe(&ds, "USER1", Sessao().UsuarioEmUso.toInt());
    regra::poe(&ds, "DATAUSER1", QDateTime::currentDateTime());
    regra::poe(&ds, "IP1", Arquivos::IPEstacao.left(16));
    regra::poe(&ds, "VERSAO1", Arquivos::VersaoSistema.left(20));
}

void TPaginaControles::validaSolucao(db::Field& f)
{
    // An emptied code passes without a lookup, and the name already in the row is left alone.
    if (f.isNull() || f.asString().trimmed().isEmpty()) return;
    db::Query q(SGBD()->Fatura, m_janela->Transacao);
    q.setSql(QStringLiteral("SELECT NOME FROM SOLUCOES WHERE INDICE = :INDICE"));
    q.setParam(QStringLiteral("INDICE"), f.asInteger());
    q.open();
    if (q.isEmpty()) regra::recusa(ui::MsgKind::Information, QStringLiteral("Produto não Cadastrado!"));
    // The name is copied into the drug row, cut to 50 characters, so the list can show it without
    // joining SOLUCOES.
    regra::poe(DrogasBalanco, "NOME", q.field(0)->asString().trimmed().left(50));
}

void TPaginaControles::TipodeGraficoClick(int tipo)
{
    // The type is kept in a member so that a later change of attendance redraws in the same style;
    // values outside 0 to 3 are pulled to the nearest end.
    m_tipo = std::clamp(tipo, 0, 3);
    MontaGraficoSinaisVitais();
}

QStringList TPaginaControles::titulosGrafico() const
{
    QStringList t;
    for (QAbstractSeries* s : GraficoSV->chart()->series()) {
        // A bar chart has one series holding four sets, so its titles come from the sets; the
        // other types carry one title per series.
        if (auto* barras = qobject_cast<QBarSeries*>(s)) {
            for (QBarSet* b : barras->barSets()) t << b->label();
        } else {
            t << s->name();
        }
    }
    return t;
}

// Rebuilds the chart from nothing: clears it, reads the readings of the attendance, turns them
// into points and adds four series of the chosen type. It runs on each change of type as well as
// on entering the tab.
void TPaginaControles::MontaGraficoSinaisVitais()
{
    QChart* chart = GraficoSV->chart();
    chart->removeAllSeries();
    for (QAbstractAxis* a : chart->axes()) {
        // removeAxis hands the axis back to the caller, so it has to be deleted here;
        // removeAllSeries deletes the series itself.
        chart->removeAxis(a);
        delete a;
    }
    m_pontos.clear();
    db::Query q(SGBD()->Fatura, m_janela->Transacao);
    // A row qualifies with any one of the four readings, and the missing ones become 0. A row with
    // just FC 80 therefore gives 0 for temperature, FR and PAS.
    q.setSql(QStringList{QStringLiteral("SELECT DATAHORA, COALESCE(TEMPERATURA,0) AS TEMPERATURA, COALESCE(FC,0) AS FC, COALESCE(FR,0) AS FR, "
                                        "COALESCE(PAS,0) AS PAS"),
                         QStringLiteral("FROM EVOLUCAOENF"),
                         QStringLiteral("WHERE CODIGOCPS = :CODIGOCPS AND TIPO ='7' AND ((TEMPERATURA IS NOT NULL) OR (FC IS NOT NULL) OR "
                                        "(FR IS NOT NULL) OR (PAS IS NOT NULL))"),
                         QStringLiteral("ORDER BY DATAHORA")});
    q.setParam(QStringLiteral("CODIGOCPS"), m_atendimento.toLongLong());
    q.open();
    QList<evolucaoprescricao::LinhaSinais> linhas;
    // Fields are read by position, so this must follow the order of the SELECT: date, temperature,
    // FC, FR, PAS.
    for (; !q.eof(); q.next())
        linhas << evolucaoprescricao::LinhaSinais{q.field(0)->asDateTime(), q.field(1)->asFloat(), q.field(2)->asFloat(), q.field(3)->asFloat(),
                                                  q.field(4)->asFloat()};
    q.close();
    // With no readings the chart stays empty and without axes, already cleared of the previous
    // attendance.
    if (linhas.isEmpty()) return;
    m_pontos = evolucaoprescricao::PontosSinais(linhas);
    const QStringList titulos = controlesv::TitulosSeries(m_tipo);
    QStringList dias;
    // Starting at 1 keeps the vertical range above zero even if all values are 0.
    double maximo = 1;
    for (const auto& p : m_pontos) {
        dias << p.rotulo.trimmed();
        maximo = std::max({maximo, p.temperatura, p.fc, p.fr, p.pas});
    }
    // Maps a series number to its reading in the same order as TitulosSeries; a mismatch would
    // label one curve with another's name.
    const auto valor = [](const evolucaoprescricao::PontoSinais& p, int serie) {
        return serie == 0 ? p.temperatura : serie == 1 ? p.fc : serie == 2 ? p.fr : p.pas;
    };
    auto* eixoX = new QBarCategoryAxis;
    eixoX->append(dias);
    auto* eixoY = new QValueAxis;
    // Leaves 15 percent above the highest value for the point labels: a maximum of 120 asks for
    // 138, which applyNiceNumbers then rounds to even steps.
    eixoY->setRange(0, maximo * 1.15);
    eixoY->applyNiceNumbers();
    // The axes must belong to the chart before a series can be attached to them; likewise each
    // series is added before its attachAxis calls.
    chart->addAxis(eixoX, Qt::AlignBottom);
    chart->addAxis(eixoY, Qt::AlignLeft);
    // Bars need one series with four sets, so that each time point shows its four values side by
    // side; this branch ends the method.
    if (m_tipo == 3) {
        auto* barras = new QBarSeries;
        for (int s = 0; s < 4; ++s) {
            auto* conjunto = new QBarSet(titulos[s]);
            for (const auto& p : m_pontos) *conjunto << valor(p, s);
            barras->append(conjunto);
        }
        barras->setLabelsVisible(true);
        chart->addSeries(barras);
        barras->attachAxis(eixoX);
        barras->attachAxis(eixoY);
        return;
    }
    for (int s = 0; s < 4; ++s) {
        QXYSeries* serie = nullptr;
        if (m_tipo == 1) {
            auto* pontos = new QScatterSeries;
            pontos->setMarkerShape(QScatterSeries::MarkerShapeRotatedRectangle);
            pontos->setMarkerSize(10);
            serie = pontos;
        } else {
            serie = new QLineSeries;
            // Types 0 and 2 are both lines; just type 2 shows the points on them.
            serie->setPointsVisible(m_tipo == 2);
        }
        serie->setName(titulos[s]);
        // The category axis centres its labels on whole numbers, so the point's index places it
        // over its own label.
        for (int i = 0; i < m_pontos.size(); ++i) serie->append(i, valor(m_pontos[i], s));
        serie->setPointLabelsVisible(true);
        serie->setPointLabelsFormat(QStringLiteral("@yPoint"));
        // Without this, labels of points near the edge of the plot area would be cut off.
        serie->setPointLabelsClipping(false);
        chart->addSeries(serie);
        serie->attachAxis(eixoX);
        serie->attachAxis(eixoY);
    }
}
