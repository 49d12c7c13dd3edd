/*
 * Lists the prescription items scheduled on a calendar day within a range of hours, optionally
 * only for some wards. The hour buttons, the calendar and the query button all end in
 * BotaoConsultaAprazaClick, which reads the day and wards from the widgets and the hours from
 * m_inicio and m_fim. It fills m_itens and the grid in step, so that a grid row is also an index
 * into m_itens. Double-clicking a row and the prescription button depend on that match to find the
 * attendance or prescription. The ward list is filled by mostrada, which has to run before wards
 * can be chosen.
 */
#include "prescription/PaginaItensHorario.h"

#include <QtCore/QDateTime>
#include <QtCore/QStringList>
#include <QtCore/QTime>
#include <QtCore/QVariant>
#include <QtGui/QColor>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QCalendarWidget>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTableWidget>

#include "clinical_documents/ReceitaComum.h"
#include "data/U_SGBD.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/report/Document.h"
#include "platform/ui/ErrorHandler.h"
#include "prescription/Ficha_PrescricaoItens.h"
#include "ui_PaginaItensHorario.h"

TPaginaItensHorario::TPaginaItensHorario(QWidget* parent) : QWidget(parent), m_ui(std::make_unique<Ui::TPaginaItensHorario>())
{
    m_ui->setupUi(this);
    CheckDBGrid1 = m_ui->CheckDBGrid1;
    auto* grade = static_cast<QGridLayout*>(m_ui->PainelHoras->layout());
    // Thirteen buttons: the even hours 00 to 22, each standing for two hours, and 24 for the whole
    // day.
    for (int h = 0; h <= 24; h += 2) {
        auto* b = new QPushButton(h == 24 ? QStringLiteral("Todos") : QStringLiteral("%1").arg(h, 2, 10, QLatin1Char('0')), m_ui->PainelHoras);
        b->setObjectName(h == 24 ? QStringLiteral("HorarioTodos") : QStringLiteral("Horario%1").arg(h, 2, 10, QLatin1Char('0')));
        // HorarioClick compares this number with the hour chosen to decide which button to
        // highlight.
        b->setProperty("tag", h);
        b->setAutoFillBackground(true);
        grade->addWidget(b, (h / 2) / 5, (h / 2) % 5);
        connect(b, &QPushButton::clicked, this, ui::guarded([this, h] { HorarioClick(h); }));
    }
    const QStringList titulos{QStringLiteral("Tipo"), QStringLiteral("Atendimento"), QStringLiteral("Paciente"), QStringLiteral("Prescrição"),
                              QStringLiteral("Id."), QStringLiteral("Descrição"), QStringLiteral("Data/Hora"), QStringLiteral("Intervalo"),
                              QStringLiteral("Quant."), QStringLiteral("Suspenso")};
    CheckDBGrid1->setColumnCount(titulos.size());
    CheckDBGrid1->setHorizontalHeaderLabels(titulos);
    CheckDBGrid1->horizontalHeader()->setStretchLastSection(true);
    connect(m_ui->TodasAlas, &QCheckBox::toggled, this, [this](bool on) { m_ui->clbTipo1->setEnabled(!on); });
    // The toggled signal comes only when the box changes, so the list's starting state is set
    // directly.
    m_ui->clbTipo1->setEnabled(false);
    // Inverts the tick of every ward, not only of the one double-clicked.
    connect(m_ui->clbTipo1, &QListWidget::itemDoubleClicked, this, [this] {
        for (int i = 0; i < m_ui->clbTipo1->count(); ++i) {
            QListWidgetItem* it = m_ui->clbTipo1->item(i);
            it->setCheckState(it->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
        }
    });
    // The day listed is always the day the calendar shows: a day reached by
    // the keys or the month arrows lists too, and a click on the day shown
    // lists it again.
    connect(m_ui->MonthCalendar1, &QCalendarWidget::selectionChanged, this, ui::guarded([this] {
                // A click on another day raises selectionChanged and then clicked. The flag tells
                // the clicked handler that this day has just been listed, so the query does not
                // run twice.
                m_listouSelecao = true;
                BotaoConsultaAprazaClick();
            }));
    connect(m_ui->MonthCalendar1, &QCalendarWidget::clicked, this, ui::guarded([this] {
                if (m_listouSelecao) m_listouSelecao = false;
                else BotaoConsultaAprazaClick();
            }));
    connect(m_ui->BotaoConsultaApraza, &QPushButton::clicked, this, ui::guarded([this] { BotaoConsultaAprazaClick(); }));
    // "&Itens da Prescrição" under "Processar Consulta".
    BitBtn9 = new QPushButton(QStringLiteral("&Itens da Prescrição"), this);
    BitBtn9->setObjectName(QStringLiteral("BitBtn9"));
    BitBtn9->setAutoDefault(false);
    // Looks for the layout that holds the query button, since the button itself does not know it;
    // indexOf gives -1 for the others. BitBtn9 goes right after it.
    for (QBoxLayout* l : findChildren<QBoxLayout*>())
        if (const int i = l->indexOf(m_ui->BotaoConsultaApraza); i >= 0) {
            l->insertWidget(i + 1, BitBtn9);
            break;
        }
    connect(BitBtn9, &QPushButton::clicked, this, ui::guarded([this] { BitBtn9Click(); }));
    connect(CheckDBGrid1, &QTableWidget::cellDoubleClicked, this, [this](int r, int) {
        // Lists again with only this row's attendance; the day, hours and wards chosen still
        // apply.
        if (r >= 0 && r < m_itens.size()) ui::runGuarded([this, r] { BotaoConsultaAprazaClick(m_itens[r].atendimento); });
    });
}

TPaginaItensHorario::~TPaginaItensHorario() = default;

void TPaginaItensHorario::BitBtn9Click()
{
    // The prescription of the item chosen in the list.
    const int r = CheckDBGrid1->currentRow();
    // The current row is -1 when no cell is current, and nothing is opened then.
    if (r < 0 || r >= m_itens.size()) return;
    TFicha_PrescricaoItens ficha;
    ficha.SelecionaPrescricao(m_itens[r].prescricao);
    receita::mostra(ficha.Documento(), false);
}

// A day other than the one selected also runs the query, through the selectionChanged handler;
// setting the same day again does not.
void TPaginaItensHorario::setDia(const QDate& dia) { m_ui->MonthCalendar1->setSelectedDate(dia); }

// Rebuilds the ward list from the database with every ward ticked, so an earlier choice of wards
// is lost.
void TPaginaItensHorario::mostrada()
{
    QListWidget* l = m_ui->clbTipo1;
    l->clear();
    db::Query q(SGBD()->Fatura, SGBD()->Fatura->defaultTransaction());
    q.setSql(QStringList{QStringLiteral("SELECT A_ALA, A_NOME"), QStringLiteral("FROM ALAS"), QStringLiteral("WHERE (ATIVO<>'N') OR ATIVO IS NULL"),
                         QStringLiteral("ORDER BY A_ALA")});
    for (q.open(); !q.eof(); q.next()) {
        auto* it = new QListWidgetItem(q.field(1)->asString().trimmed(), l);
        // The code travels with the item because the query filters by code, while the list shows
        // only the name.
        it->setData(Qt::UserRole, q.field(0)->asInteger());
        it->setCheckState(Qt::Checked);
    }
}

void TPaginaItensHorario::HorarioClick(int hora)
{
    for (QPushButton* b : m_ui->PainelHoras->findChildren<QPushButton*>()) {
        QPalette p = b->palette();
        p.setColor(QPalette::Button, b->property("tag").toInt() == hora ? QColor(135, 206, 235) : QColor(192, 192, 192));
        b->setPalette(p);
    }
    // 24 means the whole day. Other hours cover two: 8 gives 08:00 to 09:59, and 22 gives 22:00 to
    // 23:59.
    if (hora >= 24) {
        m_inicio = QStringLiteral("00:00");
        m_fim = QStringLiteral("23:59");
    } else {
        m_inicio = QStringLiteral("%1:00").arg(hora, 2, 10, QLatin1Char('0'));
        m_fim = QStringLiteral("%1:59").arg(hora + 1, 2, 10, QLatin1Char('0'));
    }
    // Has to come after the hours are set, as the query reads them from m_inicio and m_fim.
    BotaoConsultaAprazaClick();
}

// `soAtendimento` above 0 limits the list to that attendance; 0 or less lists them all.
void TPaginaItensHorario::BotaoConsultaAprazaClick(qint64 soAtendimento)
{
    const QDate dia = m_ui->MonthCalendar1->selectedDate();
    // When `hoje` is set it supplies the current date in place of the system clock. The date
    // bounds the procedure's period, not the day listed.
    const QDate referencia = hoje ? hoje() : QDate::currentDate();
    QString filtro = QStringLiteral("WHERE (DATAHORA IS NOT NULL) AND (OK1 IS NOT NULL) AND (DATAHORA >= :INICIO) AND (DATAHORA <= :FIM)");
    QList<int> alas;
    // With this filter on, a patient without any bed period is left out, because the subquery
    // gives null and null matches no IN list.
    if (!m_ui->TodasAlas->isChecked()) {
        for (int i = 0; i < m_ui->clbTipo1->count(); ++i)
            if (m_ui->clbTipo1->item(i)->checkState() == Qt::Checked) alas << m_ui->clbTipo1->item(i)->data(Qt::UserRole).toInt();
        QStringList marcas;
        for (int i = 0; i < alas.size(); ++i) marcas << QStringLiteral(":ALA%1").arg(i);
        // Keeps the IN list valid when no ward is ticked, as "IN ()" is a syntax error. Two wards
        // give (:ALA0,:ALA1,0); none gives (0).
        marcas << QStringLiteral("0");
        // The ward of each patient's latest bed period must be one of those ticked.
        filtro += QStringLiteral(" AND (SELECT FIRST 1 A_ALA FROM INTER4 WHERE CODIGOINT=P.CODIGOCPS ORDER BY DATA DESC, HORA DESC) IN (") +
                  marcas.join(QLatin1Char(',')) + QLatin1Char(')');
    }
    if (soAtendimento > 0) filtro += QStringLiteral(" AND P.CODIGOCPS = :CPS");
    db::Query q(SGBD()->Fatura, SGBD()->Fatura->defaultTransaction());
    q.setSql(QStringList{
        QStringLiteral("SELECT DISTINCT P.INDICE, P.TIPO, P.CODIGOCPS, (SELECT FIRST 1 A_ALA FROM INTER4 WHERE CODIGOINT=P.CODIGOCPS ORDER BY DATA "
                       "DESC, HORA DESC) AS ALA, P.PRESCRICAO, P.QUANTIDADE, P.PACOTE, CAST(P.DESCRICAO AS VARCHAR(300)) AS DESCRICAO, P.DATAHORA, "
                       "P.OBS, P.OK1, P.SUSPENSO, P.SUSPENSO_USER, P.SUSPENSO_DATA, P.INTERVALO, PAC.A_NOME"),
        QStringLiteral("FROM ITENS_PRESCRICAO_FARMACIA(:DATA1,:DATA2) P"), QStringLiteral("INNER JOIN CPS1 C ON (C.CODIGOCPS=P.CODIGOCPS) "),
        QStringLiteral("INNER JOIN PACIENTE PAC ON (PAC.CODIGOPAC=C.CODIGOPAC)"), filtro, QStringLiteral("ORDER BY P.CODIGOCPS, P.DATAHORA")});
    // A reference day of 10 March passes 9 and 11 March to the procedure. The calendar day and
    // hours narrow its result separately, through INICIO and FIM.
    q.setParam(QStringLiteral("DATA1"), referencia.addDays(-1));
    q.setParam(QStringLiteral("DATA2"), referencia.addDays(1));
    q.setParam(QStringLiteral("INICIO"), QDateTime(dia, QTime::fromString(m_inicio, QStringLiteral("hh:mm"))));
    q.setParam(QStringLiteral("FIM"), QDateTime(dia, QTime::fromString(m_fim, QStringLiteral("hh:mm"))));
    // The names must follow the numbering used when the markers were built: the first ward ticked
    // is ALA0.
    for (int i = 0; i < alas.size(); ++i) q.setParam(QStringLiteral("ALA%1").arg(i), alas[i]);
    if (soAtendimento > 0) q.setParam(QStringLiteral("CPS"), soAtendimento);
    q.open();
    // Cleared together with the grid, and only once the query has opened, so the two stay in step.
    m_itens.clear();
    CheckDBGrid1->setRowCount(0);
    const auto tx = [&q](const char* c) { return q.fieldByName(QLatin1String(c))->asString().trimmed(); };
    for (int r = 0; !q.eof(); q.next(), ++r) {
        Item it;
        it.atendimento = q.fieldByName(QStringLiteral("CODIGOCPS"))->asLargeInt();
        it.prescricao = q.fieldByName(QStringLiteral("PRESCRICAO"))->asLargeInt();
        it.indice = q.fieldByName(QStringLiteral("INDICE"))->asInteger();
        it.descricao = tx("DESCRICAO");
        it.dataHora = q.fieldByName(QStringLiteral("DATAHORA"))->asDateTime().toString(QStringLiteral("dd/MM/yyyy hh:mm"));
        it.suspenso = tx("SUSPENSO") == QLatin1String("S");
        // Added in the same pass as the grid row. Sorting the grid or skipping a record on one
        // side only would make the row handlers open the wrong item.
        m_itens << it;
        // The values follow the order of the ten titles set in the constructor; a new column needs
        // a change in both places.
        const QStringList v{tx("TIPO"), tx("CODIGOCPS"), tx("A_NOME"), tx("PRESCRICAO"), tx("INDICE"), it.descricao, it.dataHora, tx("INTERVALO"),
                            tx("QUANTIDADE"), tx("SUSPENSO")};
        CheckDBGrid1->insertRow(r);
        for (int c = 0; c < v.size(); ++c) {
            auto* item = new QTableWidgetItem(v[c]);
            // Even rows are pale blue and odd ones white.
            item->setBackground(r % 2 == 0 ? QColor(218, 230, 252) : QColor(Qt::white));
            // A suspended item reads red in every row.
            if (it.suspenso) item->setForeground(Qt::red);
            CheckDBGrid1->setItem(r, c, item);
        }
    }
}
