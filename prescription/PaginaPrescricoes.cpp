/*
 * Fills a grid with the prescriptions of a chosen period and acts on the attendance of its current
 * row: status change, printing, risk classification, attendance sheets and patient call.
 * w_ProcessaClick builds the SQL from the filter widgets and rebuilds the grid together with
 * m_linhas, the parallel list by which the buttons turn a row number into an attendance or
 * prescription. The timer runs that same method, so a list can be replaced between two clicks.
 * Status changes go through pedeEstado, which asks, and mudaEstado, which writes in its own
 * transaction; the list is then read again. Opening, marking and calling an attendance are left to
 * callbacks the owner sets.
 */
#include "prescription/PaginaPrescricoes.h"

#include <QtCore/QDateTime>
#include <QtCore/QStringList>
#include <QtCore/QTime>
#include <QtCore/QTimer>
#include <QtCore/QVariant>
#include <QtGui/QColor>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDateEdit>
#include <QtWidgets/QDialog>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTableWidget>

#include "attendance/xClasseRisco.h"
#include "clinical_documents/FichaCPSMedUPA.h"
#include "clinical_documents/ReceitaComum.h"
#include "clinical_documents/xFicha_Prescricao.h"
#include "core/Datas.h"
#include "data/Arquivos.h"
#include "data/Dados.h"
#include "data/DadosAtendimento.h"
#include "platform/db/DataSet.h"
#include "platform/ui/DialogoProprio.h"
#include "data/U_SGBD.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/ErrorHandler.h"
#include "platform/report/Document.h"
#include "platform/ui/Messages.h"
#include "ui_PaginaPrescricoes.h"

namespace listaprescricoes {

QString filtroTipo(const QString& tipo, bool emAtendimento)
{
    // Emergency means no leaving date and plan 1 or 2. With emAtendimento set, status 4 drops out
    // too, and so does a null ESTADO, because in SQL a comparison with null is not true.
    if (tipo == QStringLiteral("Emergência"))
        return QStringLiteral(" AND (C.DATASAIDA IS NULL) AND ((C.CODIGOPLA=1) OR (C.CODIGOPLA=2))  ") +
               (emAtendimento ? QStringLiteral(" AND (C.ESTADO<>4)") : QString());
    // Plans 3 and 7 both pass here, although the CASE in the list's statement labels only 3 as
    // Internamento and shows 7 as AIH.
    if (tipo == QLatin1String("Internamento")) return QStringLiteral(" AND ((C.CODIGOPLA=3) or (C.CODIGOPLA=7))  ");
    return QString();
}

// Compares the exact one-letter code, so the caller passes it trimmed. An empty or unknown code
// gives white.
QColor corGravidade(const QString& g)
{
    if (g == QLatin1String("O")) return Qt::red;
    if (g == QLatin1String("L")) return QColor(255, 128, 64);
    if (g == QLatin1String("A")) return Qt::yellow;
    if (g == QLatin1String("Z")) return Qt::blue;
    if (g == QLatin1String("E")) return Qt::green;
    if (g == QLatin1String("B")) return QColor(192, 192, 192);
    return Qt::white;
}

// Reads the status and writes the new one inside one transaction of its own, which each return
// path ends by commit or rollback. An empty result means the change was committed; otherwise the
// text is the message for the user.
QString mudaEstado(qint64 atendimento, int novo)
{
    db::Database& banco = *SGBD()->Fatura;
    db::Transaction tr(&banco);
    tr.start();
    db::Query q(&banco, &tr);
    q.setSql(QStringLiteral("SELECT ESTADO FROM CPS1 WHERE CODIGOCPS = :C"));
    q.setParam(QStringLiteral("C"), atendimento);
    q.open();
    // A missing attendance and a null status both become 0, so they are refused below like one
    // that is not in progress.
    const int atual = q.eof() || q.field(0)->isNull() ? 0 : q.field(0)->asInteger();
    q.close();
    if (atual == 0 || atual == 1 || atual == 2 || atual == 4) {
        tr.rollback();
        // Only 8 selects the re-evaluation text; with another target status the observation text
        // is returned.
        return novo == 8 ? QStringLiteral("O atendimento não esta em andamento\rvocê não pode colocar em reavaliação")
                         : QStringLiteral("O atendimento não esta em andamento\rvocê não pode colocar em Observação");
    }
    // Only while it still holds the status read: a change made meanwhile by
    // another station is not overwritten.
    q.setSql(QStringLiteral("UPDATE CPS1 SET ESTADO = :NOVO WHERE CODIGOCPS = :C AND ESTADO = :ATUAL"));
    q.setParam(QStringLiteral("NOVO"), novo);
    q.setParam(QStringLiteral("ATUAL"), atual);
    // The row count tells whether the status was still the one read. If 3 was read and another
    // station has since stored 5, the condition ESTADO = 3 matches no row, the count is 0 and the
    // user is told to check first.
    if (q.execSQL() != 1) {
        tr.rollback();
        return QStringLiteral("O atendimento foi alterado por outra estação; confira antes de repetir.");
    }
    tr.commit();
    return QString();
}

}  // namespace listaprescricoes

TPaginaPrescricoes::TPaginaPrescricoes(QWidget* parent) : QWidget(parent), m_ui(std::make_unique<Ui::TPaginaPrescricoes>())
{
    m_ui->setupUi(this);
    DbAltGrid2 = m_ui->DbAltGrid2;
    // The position of an item is the period code that ComboBox1Change hands to
    // core::DataInicialPeriodo and core::DataFinalPeriodo. Reordering these texts without those
    // functions would select the wrong dates.
    m_ui->ComboBox1->addItems({QStringLiteral("Hoje"), QStringLiteral("Ontem"), QStringLiteral("Ultimos 7 dias"), QStringLiteral("Mês atual"),
                               QStringLiteral("Ultimo Mês"), QStringLiteral("Ultimos 30 dias")});
    // No period is preselected, because the dates set below, yesterday to today, are not one of
    // the listed choices.
    m_ui->ComboBox1->setCurrentIndex(-1);
    m_ui->w_Tipo->addItems({QStringLiteral("Emergência"), QStringLiteral("Internamento"), QStringLiteral("Todos")});
    m_ui->w_Tipo->setCurrentIndex(2);
    m_ui->CheckBox4->hide();
    const QDate hoje = QDate::currentDate();
    m_ui->w_Inicio->setDate(hoje.addDays(-1));
    m_ui->w_Fim->setDate(hoje);
    // The order of these titles is repeated by the value list in w_ProcessaClick, where column 3
    // (CR) also gets the risk colour. A column added or moved here must be changed there as well.
    const QStringList titulos{QStringLiteral("*"), QStringLiteral("Nº Presc."), QStringLiteral("CV?"), QStringLiteral("CR"), QStringLiteral("Parte"),
                              QStringLiteral("Atendimento"), QStringLiteral("Nome do Paciente"), QStringLiteral("Data e Hora"),
                              QStringLiteral("Hora Inicio"), QStringLiteral("Profissional Médico"), QStringLiteral("Tipo"),
                              QStringLiteral("Foi Impresso?"), QStringLiteral("Saida/Pedido"), QStringLiteral("Versão"), QStringLiteral("IP")};
    DbAltGrid2->setColumnCount(titulos.size());
    DbAltGrid2->setHorizontalHeaderLabels(titulos);
    DbAltGrid2->horizontalHeader()->setStretchLastSection(true);
    // The timer is only prepared here; it starts when mostrada(true) is called.
    Atualizar = new QTimer(this);
    Atualizar->setInterval(45000);
    connect(Atualizar, &QTimer::timeout, this, ui::guarded([this] { w_ProcessaClick(); }));
    // The activated signal comes from a choice by the user, not from setCurrentIndex, so the
    // initial selections above do not run these handlers.
    connect(m_ui->ComboBox1, &QComboBox::activated, this, [this](int i) { ComboBox1Change(i); });
    connect(m_ui->w_Tipo, &QComboBox::activated, this, [this](int) { w_TipoClick(); });
    connect(m_ui->w_Processa, &QPushButton::clicked, this, ui::guarded([this] { w_ProcessaClick(); }));
    connect(m_ui->SpeedButton5, &QPushButton::clicked, this, ui::guarded([this] { SpeedButton5Click(); }));
    connect(m_ui->SpeedButton7, &QPushButton::clicked, this, ui::guarded([this] { SpeedButton7Click(); }));
    connect(m_ui->w_Imprime, &QPushButton::clicked, this, ui::guarded([this] { w_ImprimeClick(); }));
    connect(m_ui->BitBtn2, &QPushButton::clicked, this, ui::guarded([this] { BitBtn2Click(); }));
    connect(m_ui->BitBtn3, &QPushButton::clicked, this, ui::guarded([this] { BitBtn3Click(); }));
    connect(m_ui->ChamarPaciente, &QPushButton::clicked, this, ui::guarded([this] { ChamarPacienteClick(); }));
    connect(DbAltGrid2, &QTableWidget::cellDoubleClicked, this, [this](int r, int) {
        if (r >= 0 && r < m_linhas.size() && abreAtendimento) ui::runGuarded([this, r] { abreAtendimento(m_linhas[r].atendimento); });
    });
}

TPaginaPrescricoes::~TPaginaPrescricoes() = default;

// Fills the two date fields only; the list keeps its old period until it is processed again.
void TPaginaPrescricoes::ComboBox1Change(int indice)
{
    m_ui->w_Inicio->setDate(core::DataInicialPeriodo(indice));
    m_ui->w_Fim->setDate(core::DataFinalPeriodo(indice));
}

// Choosing emergency shows the box already ticked. Any other type hides and unticks it, so that
// w_ProcessaClick does not read a tick left over from before.
void TPaginaPrescricoes::w_TipoClick()
{
    const bool emergencia = m_ui->w_Tipo->currentText() == QStringLiteral("Emergência");
    m_ui->CheckBox4->setVisible(emergencia);
    m_ui->CheckBox4->setChecked(emergencia);
}

// Starting the timer gives the first refresh after a full interval, not at once; a caller wanting
// fresh rows immediately must call w_ProcessaClick itself.
void TPaginaPrescricoes::mostrada(bool naFrente)
{
    if (naFrente)
        Atualizar->start();
    else
        Atualizar->stop();
}

// Runs the query first and empties the grid only after it has opened, so a statement that throws
// leaves the previous list in place. The GROUP BY over all selected columns folds the medicines of
// one prescription part into a single row.
void TPaginaPrescricoes::w_ProcessaClick()
{
    db::Database& banco = *SGBD()->Fatura;
    db::Query q(&banco, banco.defaultTransaction());
    QString filtro = listaprescricoes::filtroTipo(m_ui->w_Tipo->currentText(), m_ui->CheckBox4->isChecked());
    bool ok = false;
    // An empty or non-numeric field leaves ok false and simply means no attendance filter. The
    // same flag later decides whether the parameter is set, since it exists in the SQL only when
    // the condition was added.
    const qint64 atendimento = m_ui->w_atendimento->text().trimmed().toLongLong(&ok);
    if (ok) filtro += QStringLiteral(" AND N.CODIGOCPS = :CODIGOCPS");
    q.setSql(QStringList{
        QStringLiteral("SELECT DISTINCT N.A_NOTAMED, N.CODIGOCPS, N.DATAHORA, N.IMPRESSO, M.A_NOME, P.A_NOME as NOMEPACIENTE, CASE C.CODIGOPLA "
                       "WHEN 1 THEN 'Ambulatório' WHEN 2 THEN 'Emergência' WHEN 3 THEN 'Internamento' ELSE 'AIH' END AS TIPO, N2.PARCELA, "
                       "N2.NUMEROREF, C.CORONAVIRUS, C.GRAVIDADE, N.HORAINICIO, N.IP, N.VERSAO, C.ESTADO, N.HASH"),
        QStringLiteral("FROM NOTAMED2 N2"), QStringLiteral("INNER JOIN NOTAMED N  ON (N.A_NOTAMED=N2.A_NOTAMED)"),
        QStringLiteral("INNER JOIN CPS1 C     ON (C.CODIGOCPS=N.CODIGOCPS)"), QStringLiteral("INNER JOIN Medicos M  ON (M.A_MEDICOS=N.A_MEDICOS)"),
        QStringLiteral("INNER JOIN PACIENTE P ON (P.CODIGOPAC=C.CODIGOPAC )"),
        QStringLiteral("WHERE N.DATAHORA  >= :w_Data1 and N.DATAHORA  <= :w_Data2"), filtro,
        QStringLiteral("GROUP BY 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16"),
        QStringLiteral("ORDER BY C.ESTADO NULLS FIRST, C.GRAVIDADE, N.A_NOTAMED DESC, N2.PARCELA, N2.NUMEROREF")});
    q.setParam(QStringLiteral("w_Data1"), QDateTime(m_ui->w_Inicio->date(), QTime(0, 0)));
    q.setParam(QStringLiteral("w_Data2"), QDateTime(m_ui->w_Fim->date(), QTime(23, 59)));
    if (ok) q.setParam(QStringLiteral("CODIGOCPS"), atendimento);
    q.open();
    // Must be read before the list is cleared, because atendimentoAtual looks the current grid row
    // up in m_linhas.
    const qint64 antes = atendimentoAtual();
    m_linhas.clear();
    DbAltGrid2->setRowCount(0);
    const auto tx = [&q](const char* c) { return q.fieldByName(QLatin1String(c))->asString().trimmed(); };
    for (int r = 0; !q.eof(); q.next(), ++r) {
        Linha l;
        l.prescricao = q.fieldByName(QStringLiteral("A_NOTAMED"))->asLargeInt();
        l.atendimento = q.fieldByName(QStringLiteral("CODIGOCPS"))->asLargeInt();
        l.paciente = tx("NOMEPACIENTE");
        l.parcela = q.fieldByName(QStringLiteral("PARCELA"))->asInteger();
        // Row r of the grid and m_linhas[r] must describe the same record; the buttons and the
        // double click rely on it. Sorting the grid by itself would make them act on another
        // patient.
        m_linhas << l;
        const QStringList v{tx("ESTADO"), tx("A_NOTAMED"), tx("CORONAVIRUS"), tx("GRAVIDADE"), tx("PARCELA"), tx("CODIGOCPS"), l.paciente,
                            q.fieldByName(QStringLiteral("DATAHORA"))->asDateTime().toString(QStringLiteral("dd/MM/yy hh:mm")), tx("HORAINICIO"),
                            tx("A_NOME"), tx("TIPO"), tx("IMPRESSO"), tx("NUMEROREF"), tx("VERSAO"), tx("IP")};
        DbAltGrid2->insertRow(r);
        for (int c = 0; c < v.size(); ++c) {
            auto* item = new QTableWidgetItem(v[c]);
            // Odd rows (the first, third ...) on light blue; the risk column in its classification colour.
            if (r % 2 == 0) item->setBackground(QColor(216, 230, 250));
            // Set after the row stripe so that the risk colour wins; a row without classification
            // therefore shows a white cell even on a striped line.
            if (c == 3) item->setBackground(listaprescricoes::corGravidade(v[c]));
            DbAltGrid2->setItem(r, c, item);
        }
    }
    // The refresh keeps the nurse on the attendance she stood on.
    for (int r = 0; r < m_linhas.size(); ++r)
        if (m_linhas[r].atendimento == antes) {
            // When the attendance has several rows, the first one is selected, whichever of its
            // prescriptions was current before. If it is no longer listed, nothing is selected.
            DbAltGrid2->selectRow(r);
            break;
        }
}

qint64 TPaginaPrescricoes::atendimentoAtual() const
{
    const int r = DbAltGrid2->currentRow();
    return r >= 0 && r < m_linhas.size() ? m_linhas[r].atendimento : 0;
}

namespace listaprescricoes {

// Reads the status only to decide whether to ask; the decision that counts is made again in
// mudaEstado. With status 4 no question appears and its refusal is shown; with status 3 the user
// is asked, and a No ends here without writing.
void pedeEstado(qint64 atendimento, int novo, const QString& pergunta)
{
    if (atendimento <= 0) {
        ui::information(QStringLiteral("Favor selecionar um atendimento"));
        return;
    }
    // Asked first only when it may change: the refusal comes without a question.
    db::Query q(SGBD()->Fatura, SGBD()->Fatura->defaultTransaction());
    q.setSql(QStringLiteral("SELECT ESTADO FROM CPS1 WHERE CODIGOCPS = :C"));
    q.setParam(QStringLiteral("C"), atendimento);
    q.open();
    const int atual = q.eof() || q.field(0)->isNull() ? 0 : q.field(0)->asInteger();
    q.close();
    if (atual != 0 && atual != 1 && atual != 2 && atual != 4 && !ui::confirm(pergunta)) return;
    const QString r = listaprescricoes::mudaEstado(atendimento, novo);
    if (!r.isEmpty()) ui::information(r);
}

}  // namespace listaprescricoes

void TPaginaPrescricoes::SpeedButton5Click()
{
    listaprescricoes::pedeEstado(atendimentoAtual(), 8,
                         QStringLiteral("Você gostaria realmente de colocar\ro status do atendimento com pronto\rpara reavaliação profissional?"));
    w_ProcessaClick();
}

// The attendance is marked before the question, so the mark stays even when the user answers No or
// the change is refused.
void TPaginaPrescricoes::SpeedButton7Click()
{
    const qint64 a = atendimentoAtual();
    if (a > 0 && marcaAtendimento) marcaAtendimento(a);
    listaprescricoes::pedeEstado(a, 99, QStringLiteral("Você gostaria realmente de colocar\ro status do atendimento em Observação?"));
    w_ProcessaClick();
}

void TPaginaPrescricoes::w_ImprimeClick()
{
    const int r = DbAltGrid2->currentRow();
    if (r < 0 || r >= m_linhas.size()) return;
    // The refresh is paused because it would rebuild the list while the document is being shown.
    // The earlier state is remembered so that a timer already stopped is not started here.
    const bool ativo = Atualizar->isActive();
    Atualizar->stop();
    DbAltGrid2->setEnabled(false);
    TFicha_Prescricao ficha;
    ficha.SelecionaPrescricao(static_cast<int>(m_linhas[r].prescricao));
    // The list's print leaves the exam section out.
    ficha.QRBand6Habilitada = false;
    ficha.SubDetalheExamesHabilitado = false;
    receita::mostra(ficha.Documento(), false);
    DbAltGrid2->setEnabled(true);
    if (ativo) Atualizar->start();
}

void TPaginaPrescricoes::BitBtn2Click()
{
    const qint64 a = atendimentoAtual();
    if (a <= 0) return;
    if (marcaAtendimento) marcaAtendimento(a);
    Dados()->FixaCPS(QString::number(a));
    // Reopened after FixaCPS so that the dialog does not show rows read earlier for another
    // attendance.
    DadosAtendimento()->CPSOBS->close();
    DadosAtendimento()->CPSOBS->open();
    auto* dialogo = ui::dialogoProprio<TClasseRisco>(this);
    // Read only: the classification is looked at here, not changed.
    for (QWidget* w : {static_cast<QWidget*>(dialogo->Panel1), static_cast<QWidget*>(dialogo->Panel7), static_cast<QWidget*>(dialogo->Panel10),
                       static_cast<QWidget*>(dialogo->Panel12), static_cast<QWidget*>(dialogo->DBMemo4)})
        w->setEnabled(false);
    if (mostraDialogo)
        mostraDialogo(dialogo);
    else
        dialogo->exec();
}

// FixaCPS comes before the sheets are built because it sets the current attendance in the shared
// data module.
void TPaginaPrescricoes::BitBtn3Click()
{
    const qint64 a = atendimentoAtual();
    if (a <= 0) return;
    Dados()->FixaCPS(QString::number(a));
    receita::mostra(fichaupa::Par(this, false), false);
}

void TPaginaPrescricoes::ChamarPacienteClick()
{
    const qint64 a = atendimentoAtual();
    // Without a selected attendance or a callback nothing happens, and the refresh timer is left
    // untouched.
    if (a <= 0 || !chamaPaciente) return;
    const bool ativo = Atualizar->isActive();
    Atualizar->stop();
    chamaPaciente(a);
    if (ativo) Atualizar->start();
}
