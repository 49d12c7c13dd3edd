/*
 * Runs the modal picker of professionals, nine rows at a time. Typing marks a search as pending
 * and a timer calls Busca after a pause, while a change of group calls it at once. Busca has
 * montaCondicao turn the controls into a WHERE line with its parameters, and reopens Query1 only
 * if they differ from the ones in m_atual. Moving through the grid copies the name back into the
 * search field, which in turn sets off the next search, so the short list can be walked through
 * the whole table. The choice is the query's current row, read after the dialog closes.
 */
#include "lookups/ConsultaMedicos.h"

#include <algorithm>

#include <QtWidgets/QStyle>
#include <QtGui/QPalette>
#include <QtGui/QFont>
#include <QtGui/QColor>
#include <QtCore/QSignalBlocker>
#include <QtCore/QPointer>
#include <QtCore/QTimer>
#include <QtGui/QKeyEvent>
#include <QtGui/QPainter>
#include <QtGui/QValidator>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QStyleOptionViewItem>
#include <QtWidgets/QToolButton>

#include "data/Arquivos.h"
#include "data/U_SGBD.h"
#include "platform/db/Like.h"
#include "platform/ui/UpperCaseValidator.h"
#include "platform/db/DataSource.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/Colors.h"
#include "platform/ui/DBControls.h"
#include "platform/ui/ErrorHandler.h"
#include "ui_ConsultaMedicos.h"

namespace {

// The window is made without a parent and kept between openings, which is why the text, group and
// condition survive; the pointer clears itself if the window is deleted.
QPointer<TConsultaMedicos> medInstancia;

// Counted in Timer1 ticks of 75 ms. The test is "more than", so the search runs on the 11th tick
// after the last change, about 825 ms.
constexpr int kMedTiques = 10;

}  // namespace

TConsultaMedicos* ConsultaMedicos()
{
    if (!medInstancia) medInstancia = new TConsultaMedicos;
    return medInstancia;
}

// Gives one of three conditions: contains the words in order (parcial), a LIKE pattern written by
// the user (text starting with %), or names from the text on. It touches no control or query, so
// equal inputs give equal results and Busca can compare them.
TConsultaMedicos::Condicao TConsultaMedicos::montaCondicao(const QString& texto, bool parcial, bool soAtivos, const QString& grupo)
{
    Condicao c;
    QString t = texto;
    while (t.endsWith(QLatin1Char(' '))) t.chop(1);
    t = t.toUpper();
    if (parcial) {
        // Up to four words in order, anything between them; the user's own
        // % and _ are literal.
        QString p = db::escapeLike(t);
        // Three replacements join four words: "ANA MARIA" ends as "%ANA%%MARIA%", while in "A B C
        // D E" the last blank stays literal, giving "%A%%B%%C%%D E%". Escaping has to come before
        // this, or the wildcards put in here would be escaped too.
        for (int n = 0; n < 3; ++n) {
            const qsizetype i = p.indexOf(QLatin1Char(' '));
            if (i < 0) break;
            p.replace(i, 1, QStringLiteral("%%"));
        }
        c.linha = QStringLiteral("WHERE M.A_NOME LIKE :BUSCA ESCAPE '\\'");
        c.busca = QStringLiteral("%") + p + QStringLiteral("%");
    } else if (t.startsWith(QLatin1Char('%'))) {
        // Here % and _ keep their wildcard meaning and no closing % is added: "%SILVA%" finds the
        // name anywhere, "%SILVA" only at the end.
        c.linha = QStringLiteral("WHERE M.A_NOME LIKE :BUSCA");
        c.busca = t;
    } else {
        // A starting point rather than a prefix: "ANA" lists the first nine names that sort at or
        // after it, whatever they begin with.
        c.linha = QStringLiteral("WHERE M.A_NOME >= :BUSCA");
        c.busca = t;
    }
    // A null ATIVO counts as active. The outer brackets keep the OR from escaping the name
    // condition in front of it.
    if (soAtivos) c.linha += QStringLiteral(" AND ((M.ATIVO='S') OR (M.ATIVO IS NULL))");
    if (!grupo.isEmpty() && grupo != QLatin1String("Todos")) {
        c.linha += QStringLiteral(" AND (G.A_NOMEGRUPO = :GRUPO)");
        c.grupo = grupo;
    }
    return c;
}

TConsultaMedicos::TConsultaMedicos(QWidget* parent) : QDialog(parent), m_ui(std::make_unique<Ui::TConsultaMedicos>())
{
    m_ui->setupUi(this);
    w_Busca = m_ui->w_Busca;
    SpeedButton2 = m_ui->SpeedButton2;
    TipoProfissional = m_ui->TipoProfissional;
    SoAtivos = m_ui->SoAtivos;
    w_BuscaParcial = m_ui->w_BuscaParcial;
    DBGrid1 = m_ui->DBGrid1;
    BitBtn1 = m_ui->BitBtn1;
    BitBtn2 = m_ui->BitBtn2;
    w_Busca->setValidator(new ui::UpperCaseValidator(w_Busca));
    ui::paintEditField(w_Busca);
    w_Busca->installEventFilter(this);
    DBGrid1->installEventFilter(this);

    Query1 = new db::Query(SGBD()->Fatura, SGBD()->TransFatura, this);
    // One string per SQL line, as Busca replaces the WHERE at index 5; a line added above it would
    // shift that index. The inner join leaves out a professional whose especial matches no
    // speciality, while the left join keeps one without a group.
    Query1->setSql(QStringList{
        QStringLiteral("SELECT FIRST 9 "),
        QStringLiteral("M.A_MEDICOS, M.A_NOME, M.A_CREMEB, M.A_GRUPOM, M.SUS, M.CNES, M.EMAIL, M.TELEFONE1, M.TELEFONE3, G.A_NOMEGRUPO, "
                       "M.A_CPF, M.ATIVO, M.UFCREMEB, M.AMB, M.EME, M.INTER"),
        QStringLiteral("FROM MEDICOS M"), QStringLiteral("INNER JOIN Especialidade E on (m.especial=e.codesp)"),
        QStringLiteral("LEFT JOIN GRUPOMED G ON (M.A_GRUPOM=G.A_GRUPOM)"), QStringLiteral("WHERE ((M.ATIVO='S') OR (M.ATIVO IS NULL))"),
        QStringLiteral("ORDER BY M.A_NOME"), QStringLiteral("ASC")});
    Query1->addCalculatedField(QStringLiteral("PRONTUARIO"), db::FieldType::String, 1);
    // The size matches the cut to 200 characters in especialidades; change both together.
    Query1->addCalculatedField(QStringLiteral("ESPECIALIDADES"), db::FieldType::String, 200);
    Query1->onCalcFields = [this](db::Query& q) { especialidades(q); };
    DataSource = new db::DataSource(Query1, this);
    DBGrid1->setDataSource(DataSource);
    DBGrid1->setColumns({{QStringLiteral("PRONTUARIO"), QStringLiteral("Foto"), 44},
                         {QStringLiteral("A_NOME"), QStringLiteral("Nome do Profissional"), 380, true, {}, {},
                          // Three lines: name, council and CPF, specialties
                          // (these wrap when long).
                          [this](int row) {
                              return QStringList{DBGrid1->valueAt(row, QStringLiteral("A_NOME")).toString(),
                                                 QStringLiteral("CR:") + DBGrid1->valueAt(row, QStringLiteral("A_CREMEB")).toString() +
                                                     QLatin1Char('/') + DBGrid1->valueAt(row, QStringLiteral("UFCREMEB")).toString() +
                                                     QStringLiteral("  CPF:") + DBGrid1->valueAt(row, QStringLiteral("A_CPF")).toString(),
                                                 QStringLiteral("Especialidades: ") +
                                                     DBGrid1->valueAt(row, QStringLiteral("ESPECIALIDADES")).toString()};
                          }},
                         {QStringLiteral("A_MEDICOS"), QStringLiteral("Codigo"), 60},
                         {QStringLiteral("TELEFONE1"), QStringLiteral("Telefone"), 110, true, {}, {QStringLiteral("TELEFONE1"), QStringLiteral("TELEFONE3")}},
                         {QStringLiteral("A_NOMEGRUPO"), QStringLiteral("Grupo"), 120},
                         {QStringLiteral("AMB"), QStringLiteral("Eletivo"), 50},
                         {QStringLiteral("EME"), QStringLiteral("Emerg."), 50},
                         {QStringLiteral("INTER"), QStringLiteral("Intern."), 50}});
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Room for the specialties to wrap onto a fourth line, so that the name
    // column stays narrow enough for the phone to show beside it.
    DBGrid1->verticalHeader()->setDefaultSectionSize(std::max(48, DBGrid1->linesRowHeight(4)));
    if (Dados()) {
        DBGrid1->setOddRowColor(Dados()->CorDBGrid);
        DBGrid1->setTitleColor(Dados()->CorDBGridTit);
        ui::paintTitle(m_ui->PanelTopo, Dados()->CorTitulo);
    }
    // An inactive professional's row reads in red, the cells the grid
    // paints too (the phone and mobile, one a line, in the phone mask).
    DBGrid1->rowTextColor = [this](int row) {
        // Just "N" gives red. "S" and null hand back a default QColor, which is invalid, as the
        // sign that no colour is set.
        return DBGrid1->valueAt(row, QStringLiteral("ATIVO")).toString() == QLatin1String("N") ? QColor(Qt::red) : QColor();
    };

    // The groups are read once.
    TipoProfissional->addItem(QStringLiteral("Todos"));
    ui::runGuarded([this] {
        db::Query g(SGBD()->Fatura, SGBD()->TransFatura);
        g.setSql(QStringLiteral("SELECT A_NOMEGRUPO FROM GRUPOMED ORDER BY A_NOMEGRUPO"));
        g.open();
        for (; !g.eof(); g.next()) TipoProfissional->addItem(g.fieldByName(QStringLiteral("A_NOMEGRUPO"))->asString());
    });

    Timer1 = new QTimer(this);
    Timer1->setInterval(75);
    connect(Timer1, &QTimer::timeout, this, [this] { ui::runGuarded([this] { tique(); }); });
    // Each change restarts the count, so a search waits for a pause in typing instead of running
    // per letter.
    connect(w_Busca, &QLineEdit::textChanged, this, [this] {
        m_tiques = 0;
        m_pendente = true;
    });
    // Connected after the combo is filled, because the first addItem already changes the current
    // index and would start a search during construction.
    connect(TipoProfissional, &QComboBox::currentIndexChanged, this, [this] { ui::runGuarded([this] { Busca(); }); });
    connect(BitBtn1, &QPushButton::clicked, this, [this] { done(1); });
    connect(DBGrid1, &QAbstractItemView::doubleClicked, this, [this] { done(1); });
    connect(BitBtn2, &QPushButton::clicked, this, [this] { done(2); });
    connect(SpeedButton2, &QToolButton::clicked, this, [this] {
        // With signals blocked, clearing the field does not mark a search as pending and the list
        // stays as it was.
        const QSignalBlocker b(w_Busca);
        w_Busca->clear();
        w_Busca->setFocus();
    });
    // Copies the name only while the user is in the grid; otherwise a record change could
    // overwrite what is being typed. It is skipped for a partial search, where the full name would
    // narrow the list to itself. The copied text starts a search after the pause, so the list then
    // begins at that name.
    connect(DataSource, &db::DataSource::recordChanged, this, [this] {
        if (w_BuscaParcial->isChecked() || !DBGrid1->hasFocus() || !Query1->active() || Query1->isEmpty()) return;
        w_Busca->setText(Query1->fieldByName(QStringLiteral("A_NOME"))->asString());
    });
}

TConsultaMedicos::~TConsultaMedicos()
{
    // Cut first, so that nothing the query signals while being deleted reaches the handler above,
    // which reads Query1 and the widgets.
    disconnect(DataSource, nullptr, this, nullptr);
    // Deleted here while the members still exist; left to the parent, it would go in the base
    // destructor, after m_ui is gone, with callbacks that still hold this dialog.
    delete Query1;
}

// Fills the calculated field for the row being read, through a query of its own so that q keeps
// its position. It costs one extra query per calculated row, bearable with nine rows. Two active
// specialities come out as "CARDIOLOGIA, PEDIATRIA".
void TConsultaMedicos::especialidades(db::Query& q)
{
    db::Query e(SGBD()->Fatura, SGBD()->TransFatura);
    e.setSql(QStringList{QStringLiteral("SELECT E.NOME"), QStringLiteral("FROM DEFPROF1 D"),
                         QStringLiteral("INNER JOIN ESPECIALIDADE E ON (D.ESPECIALIDADE=E.CODESP)"),
                         QStringLiteral("WHERE D.A_MEDICOS = :A_MEDICOS AND D.ATIVO='S' "), QStringLiteral("ORDER BY E.NOME")});
    e.setParam(QStringLiteral("A_MEDICOS"), q.fieldByName(QStringLiteral("A_MEDICOS"))->value());
    e.open();
    QStringList nomes;
    for (; !e.eof(); e.next()) nomes << e.fieldByName(QStringLiteral("NOME"))->asString().trimmed();
    q.fieldByName(QStringLiteral("ESPECIALIDADES"))->setValue(nomes.join(QStringLiteral(", ")).left(200));
}

// Closing first forces a fresh read with the SQL and parameters of the last search, so changes
// made since the previous opening show up.
void TConsultaMedicos::prepara()
{
    Query1->close();
    Query1->open();
}

int TConsultaMedicos::Show()
{
    prepara();
    return exec();
}

// Reads the current row whatever way the dialog was closed, so the caller must check for the
// result 1 first. It works after closing because the query is left open.
QString TConsultaMedicos::A_MEDICOS() const
{
    if (!Query1->active() || Query1->isEmpty()) return QString();
    return Query1->fieldByName(QStringLiteral("A_MEDICOS"))->asString();
}

void TConsultaMedicos::Busca()
{
    const Condicao c = montaCondicao(w_Busca->text(), w_BuscaParcial->isChecked(), SoAtivos->isChecked(), TipoProfissional->currentText());
    // The first call gets through because m_atual starts empty. An inactive query gets through
    // too, so a search whose opening failed can be tried again with the same text.
    if (!Query1->active() || c.linha != m_atual.linha || c.busca != m_atual.busca || c.grupo != m_atual.grupo) {
        Query1->close();
        // Drops a :GRUPO left from an earlier search, which the new condition may not contain.
        Query1->clearParams();
        Query1->setSqlLine(5, c.linha);
        Query1->setParam(QStringLiteral("BUSCA"), c.busca);
        if (!c.grupo.isEmpty()) Query1->setParam(QStringLiteral("GRUPO"), c.grupo);
        m_atual = c;
        m_tiques = 0;
        // Cleared before opening: if the open throws, the timer does not repeat the failing search
        // on each tick.
        m_pendente = false;
        Query1->open();
        Q_EMIT buscaFeita();
    }
    // Also needed when the condition is unchanged, or the pending mark would bring the timer back
    // here on each tick.
    m_tiques = 0;
    m_pendente = false;
}

void TConsultaMedicos::tique()
{
    ++m_tiques;
    // An empty field is not searched by the timer; a change of group still searches with it.
    if (m_tiques > kMedTiques && m_pendente && !w_Busca->text().isEmpty()) Busca();
}

void TConsultaMedicos::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    m_tiques = 0;
    // The text kept from the last opening is already reflected in the list, so it must not count
    // as newly typed.
    m_pendente = false;
    w_Busca->setFocus();
    Timer1->start();
}

void TConsultaMedicos::hideEvent(QHideEvent* e)
{
    // The window outlives its closing, so without this the timer would go on searching behind the
    // scenes.
    Timer1->stop();
    QDialog::hideEvent(e);
}

// Takes the closest name sorting before the search text and puts it in the field, so the pause
// search reopens the list one name earlier. It looks through all of MEDICOS, without the group or
// active filter. With no earlier name the text stays.
void TConsultaMedicos::nomeAnterior()
{
    db::Query tabQ(SGBD()->Fatura, SGBD()->TransFatura);
    tabQ.setSql(QStringList{QStringLiteral("SELECT FIRST 1 A_NOME FROM MEDICOS"), QStringLiteral("WHERE A_NOME < :BUSCA"),
                            QStringLiteral("ORDER BY A_NOME DESC ")});
    tabQ.setParam(QStringLiteral("BUSCA"), w_Busca->text());
    tabQ.open();
    if (!tabQ.isEmpty()) w_Busca->setText(tabQ.fieldByName(QStringLiteral("A_NOME"))->asString());
}

bool TConsultaMedicos::eventFilter(QObject* o, QEvent* e)
{
    if (e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        if (o == w_Busca && k->key() == Qt::Key_Escape) {
            // Gives the same result as the cancel button; QDialog's own handling of Escape would
            // return 0.
            done(2);
            return true;
        }
        // On the top row, or with no current row, the grid has nowhere to go up to, so the list
        // itself is moved back; on other rows the grid handles the key.
        if (o == DBGrid1 && k->key() == Qt::Key_Up && DBGrid1->currentIndex().row() <= 0) {
            ui::runGuarded([this] { nomeAnterior(); });
            return true;
        }
    }
    return QDialog::eventFilter(o, e);
}
