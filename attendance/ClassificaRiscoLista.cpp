// The waiting list of the classification window, taking a patient from it
// and calling him on the call panel.
#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QStringList>
#include <QtCore/QTimer>
#include <QtCore/QVariant>
#include <QtNetwork/QTcpSocket>
#include <QtGui/QAction>
#include <QtGui/QImage>
#include <QtGui/QPixmap>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QTableWidget>
#include <utility>

#include "attendance/ClassificaRisco.h"
#include "attendance/Prioridades.h"
#include "attendance/xFrProntuario.h"
#include "data/Arquivos.h"
#include "data/ArquivosValores.h"
#include "data/DadosAtendimento.h"
#include "data/Parametros.h"
#include "data/U_SGBD.h"
#include "platform/db/DataSet.h"
#include "platform/db/Event.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/os/IniFile.h"
#include "platform/os/RawPrinter.h"
#include "platform/ui/ErrorHandler.h"
#include "platform/ui/Messages.h"
#include "prints/ListaAtendimento2.h"
#include "ui_ClassificaRisco.h"

namespace {

// The order here is the order of the header labels in montaLista, and the last enumerator serves
// as the column count, so a new column needs its label in the same position. The ninth column has
// an empty title and only takes up the stretch at the right.
enum ClassificaRiscoColuna {
    ClassificaRiscoColPrioridade,
    ClassificaRiscoColCR,
    ClassificaRiscoColCovid,
    ClassificaRiscoColPaciente,
    ClassificaRiscoColIdade,
    ClassificaRiscoColDataHora,
    ClassificaRiscoColHora,
    ClassificaRiscoColEstado,
    ClassificaRiscoColVazia,
    ClassificaRiscoColunas
};

// Sets the data module's before-edit check of the attendance aside and puts
// it back however the command ends.
struct ClassificaRiscoSemTrava {
    // The handler is taken out in the constructor and kept in guardado, and the destructor puts it
    // back, also when an exception leaves the scope. Copying is forbidden because a second object
    // would restore the handler too early.
    db::DataSet* ds;
    db::Event<void(db::DataSet&)>::Handler guardado;
    explicit ClassificaRiscoSemTrava(db::DataSet* d) : ds(d), guardado(d->beforeEdit.replace(nullptr)) {}
    ~ClassificaRiscoSemTrava() { (void)ds->beforeEdit.replace(guardado); }
    ClassificaRiscoSemTrava(const ClassificaRiscoSemTrava&) = delete;
    ClassificaRiscoSemTrava& operator=(const ClassificaRiscoSemTrava&) = delete;
};

// Completed years on the given day: born 20/05/2000 and attended 19/05/2024 gives 24, less one
// because the birthday has not come, so 23. An invalid date, or a birth after the attendance,
// gives 0.
int classificaRiscoIdade(const QDate& nasc, const QDate& dia)
{
    if (!nasc.isValid() || !dia.isValid()) return 0;
    int anos = dia.year() - nasc.year();
    if (dia.month() < nasc.month() || (dia.month() == nasc.month() && dia.day() < nasc.day())) --anos;
    return anos < 0 ? 0 : anos;
}

// A configuration file that is not loaded behaves like one without the key: the caller gets its
// default.
QString classificaRiscoIni(os::IniFile* ini, const QString& secao, const QString& chave, const QString& padrao)
{
    return ini ? ini->readString(secao, chave, padrao) : padrao;
}

}  // namespace

// Case and surrounding spaces do not count, so " o" is red like "O". An attendance without a
// letter gets white, which leaves its cell looking blank.
QColor TClassificaRisco::CorGravidade(const QString& letra)
{
    const QString l = letra.trimmed().toUpper();
    if (l == QLatin1String("O")) return QColor(0xFF, 0x00, 0x00);
    if (l == QLatin1String("L")) return QColor(0xFF, 0x80, 0x40);
    if (l == QLatin1String("A")) return QColor(0xFF, 0xFF, 0x00);
    if (l == QLatin1String("Z")) return QColor(0x00, 0x00, 0xFF);
    if (l == QLatin1String("E")) return QColor(0x00, 0x80, 0x00);
    if (l == QLatin1String("B")) return QColor(0xC0, 0xC0, 0xC0);
    return QColor(0xFF, 0xFF, 0xFF);
}

// The parts are joined without a separator: room "3" and name "ANA" give "CR*3ANA", and without a
// room "CR*ANA".
QByteArray TClassificaRisco::MensagemChamada(const QString& consultorio, const QString& nome)
{
    return os::RawPrinter::ansi(QStringLiteral("CR*") + consultorio + nome);
}

// Runs once, from the constructor, after the frame field is set. The combo boxes and the default
// time filter are ready before the first AtualizaLista at the end, which reads them all.
void TClassificaRisco::montaLista()
{
    PainelLista = m_ui->PainelLista;
    ListaPac = m_ui->ListaPac;
    ckProfissional = m_ui->ckProfissional;
    cbProfissional = m_ui->cbProfissional;
    ckEspecialidade = m_ui->ckEspecialidade;
    cbEspecialidade = m_ui->cbEspecialidade;
    ckDoDia = m_ui->ckDoDia;
    ckNaoClassificados = m_ui->ckNaoClassificados;
    rbTodos = m_ui->rbTodos;
    rbEletivo = m_ui->rbEletivo;
    rbEmergencia = m_ui->rbEmergencia;
    btAtualiza = m_ui->btAtualiza;
    btOcultaLista = m_ui->btOcultaLista;

    // The answer number whose value the list query takes as its ID_RESPOSTA; without the parameter
    // it is 15. It is kept as text and turned into a number at each refresh.
    RespostaClassificacao = LeParametro(QStringLiteral("CodigoPerguntaDefineClassificacao")).trimmed();
    if (RespostaClassificacao.isEmpty()) RespostaClassificacao = QStringLiteral("15");
    ClasseRiscoEletivo = LeParametro(QStringLiteral("ClasseRiscoEletivo")).trimmed();

    ListaPac->setColumnCount(ClassificaRiscoColunas);
    ListaPac->setHorizontalHeaderLabels({QStringLiteral("Prioridade"), QStringLiteral("CR"), QStringLiteral("Covid"),
                                         QStringLiteral("Paciente"), QStringLiteral("Idade"), QStringLiteral("Data/Hora"),
                                         QStringLiteral("Hora "), QStringLiteral("EST"), QString()});
    ListaPac->verticalHeader()->hide();
    ListaPac->horizontalHeader()->setStretchLastSection(true);

    // The grid's popup: the time of day of the attendances.
    mnTodas = new QAction(QStringLiteral("Todas"), ListaPac);
    mnAte13 = new QAction(QStringLiteral("até as 13 horas"), ListaPac);
    mnApos13 = new QAction(QStringLiteral("após as 13 horas"), ListaPac);
    // The three actions exclude one another by hand. Clicking the one already checked would
    // uncheck it, and the loop checks it again. setChecked does not emit triggered, so the loop
    // does not call itself.
    for (QAction* a : {mnTodas, mnAte13, mnApos13}) {
        a->setCheckable(true);
        ListaPac->addAction(a);
        connect(a, &QAction::triggered, this, ui::guarded([this, a] {
                    for (QAction* b : {mnTodas, mnAte13, mnApos13}) b->setChecked(b == a);
                    AtualizaLista();
                }));
    }
    mnTodas->setChecked(true);

    // The professionals of open emergency attendances since yesterday.
    {
        // The grouping lists a professional once however many attendances he has. The name is
        // shown and the number goes along as the item's data, which AtualizaLista uses as the
        // filter value.
        db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
        q.setSql(QStringLiteral("SELECT M.A_MEDICOS, M.A_NOME FROM CPS1 C INNER JOIN MEDICOS M ON (M.A_MEDICOS=C.MEDRESP) "
                                "WHERE C.A_DATAFAT >= (CURRENT_DATE-1) AND C.CODIGOPLA = 2 AND C.DATASAIDA IS NULL "
                                "GROUP BY M.A_MEDICOS, M.A_NOME ORDER BY M.A_NOME"));
        q.open();
        for (; !q.eof(); q.next()) cbProfissional->addItem(q.field(1)->asString(), q.field(0)->asInteger());
    }
    {
        // The specialty code is kept as trimmed text, since the filter binds it as a string; rows
        // without a code could not be filtered by and are left out.
        db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
        q.setSql(QStringLiteral("SELECT NOME, CODESP FROM ESPECIALIDADE WHERE CODESP IS NOT NULL ORDER BY NOME"));
        q.open();
        for (; !q.eof(); q.next()) cbEspecialidade->addItem(q.field(0)->asString(), q.field(1)->asString().trimmed());
    }

    // One handler shared by the plain filters. The combo boxes are connected through activated,
    // which only the user's choice emits, so filling them above starts no query.
    const auto atualiza = ui::guarded([this] { AtualizaLista(); });
    connect(btAtualiza, &QPushButton::clicked, this, atualiza);
    connect(ckDoDia, &QCheckBox::toggled, this, atualiza);
    connect(ckNaoClassificados, &QCheckBox::toggled, this, atualiza);
    // The professional's combo box is usable only while its check box is on; AtualizaLista
    // likewise ignores its choice while the box is off.
    connect(ckProfissional, &QCheckBox::toggled, this, ui::guarded([this] {
                cbProfissional->setEnabled(ckProfissional->isChecked());
                AtualizaLista();
            }));
    connect(ckEspecialidade, &QCheckBox::toggled, this, ui::guarded([this] {
                cbEspecialidade->setEnabled(ckEspecialidade->isChecked());
                AtualizaLista();
            }));
    connect(cbProfissional, &QComboBox::activated, this, atualiza);
    connect(cbEspecialidade, &QComboBox::activated, this, atualiza);
    // Changing the choice makes two buttons emit toggled, one going off and one coming on. Only
    // the one coming on refreshes, so the list is queried once per change.
    for (QRadioButton* r : {rbTodos, rbEletivo, rbEmergencia})
        connect(r, &QRadioButton::toggled, this, [this](bool marcado) {
            if (marcado) ui::runGuarded([this] { AtualizaLista(); });
        });
    connect(btOcultaLista, &QPushButton::clicked, this, [this] { PainelLista->setVisible(!PainelLista->isVisible()); });
    connect(ListaPac, &QTableWidget::cellDoubleClicked, this,
            [this](int linha, int) { ui::runGuarded([this, linha] { PegaPaciente(linha); }); });

    // The frame's buttons, wrapped by this window.
    QObject::disconnect(FrProntuarios1->Paciente, &QPushButton::clicked, FrProntuarios1, nullptr);
    // The frame's own connections to these clicks are removed first; otherwise one click would run
    // the frame's handler and this window's. The handlers for printing and giving up call the
    // frame's methods themselves, with their own steps around them.
    QObject::disconnect(FrProntuarios1->Imprimir, &QPushButton::clicked, FrProntuarios1, nullptr);
    QObject::disconnect(FrProntuarios1->Desistiu, &QPushButton::clicked, FrProntuarios1, nullptr);
    connect(FrProntuarios1->Paciente, &QPushButton::clicked, this, ui::guarded([this] { ChamaPaciente(); }));
    connect(FrProntuarios1->Imprimir, &QPushButton::clicked, this, ui::guarded([this] { ImprimeClassificacao(); }));
    connect(FrProntuarios1->Desistiu, &QPushButton::clicked, this, ui::guarded([this] { MarcaDesistencia(); }));

    // A single socket, owned by the window, serves all calls. When the connection is made it sends
    // whatever message is pending and closes; disconnectFromHost lets bytes still waiting go out
    // before the connection ends.
    m_painel = new QTcpSocket(this);
    connect(m_painel, &QTcpSocket::connected, this, [this] {
        m_painel->write(m_mensagemPendente);
        m_painel->flush();
        m_painel->disconnectFromHost();
    });
    connect(m_painel, &QTcpSocket::errorOccurred, this, [this](QAbstractSocket::SocketError erro) {
        // The panel closing its side after reading is no failure.
        if (erro == QAbstractSocket::RemoteHostClosedError || m_painelAvisado) return;
        // The flag is raised before the abort and the message, so that another error of the same
        // call, arriving while the warning is open, stays silent. enviaChamada lowers it for the
        // next call.
        m_painelAvisado = true;
        m_painel->abort();
        ui::warning(QStringLiteral("Painel de Chamada Ocupado. tentar\rNovamente em instantes"));
    });

    AtualizaLista();
}

// Builds the WHERE from the filters in force, runs the query and fills the table again from
// nothing. Row numbers and the selection from before the call no longer hold afterwards, so
// callers must find a patient again by his attendance number.
void TClassificaRisco::AtualizaLista()
{
    // The condition that is always true lets each filter simply add its " AND ...", whether it is
    // the first or not.
    QStringList filtro{QStringLiteral("WHERE (1=1)")};
    // Values wait here because they can be bound only after setSql, and only for the filters that
    // put their parameter in the text.
    QVariantMap parametros;
    if (ckProfissional->isChecked() && cbProfissional->currentIndex() >= 0) {
        filtro << QStringLiteral(" AND l.MEDRESP = :MEDRESP");
        parametros.insert(QStringLiteral("MEDRESP"), cbProfissional->currentData().toInt());
    }
    if (ckEspecialidade->isChecked() && cbEspecialidade->currentIndex() >= 0) {
        filtro << QStringLiteral(" AND l.ESPECIALIDADE = :ESPECIALIDADE");
        parametros.insert(QStringLiteral("ESPECIALIDADE"), cbEspecialidade->currentData().toString());
    }
    // An attendance at exactly 13:00 belongs to the afternoon list, so the two halves neither
    // overlap nor leave a gap. "Todas" adds no condition.
    if (mnAte13->isChecked())
        filtro << QStringLiteral(" AND CAST(l.A_HORA AS TIME) < '13:00' ");
    else if (mnApos13->isChecked())
        filtro << QStringLiteral(" AND CAST(l.A_HORA AS TIME) >= '13:00' ");
    if (ckDoDia->isChecked()) filtro << QStringLiteral(" AND l.A_DATAFAT = CURRENT_DATE");
    // A null letter and one made only of spaces both count as not classified.
    if (ckNaoClassificados->isChecked()) filtro << QStringLiteral(" AND NULLIF(TRIM(l.GRAVIDADE), '') IS NULL");
    if (ClasseRiscoEletivo == QLatin1String("S")) {
        if (rbEletivo->isChecked()) filtro << QStringLiteral(" AND l.CODIGOPLA = 1 ");
        if (rbEmergencia->isChecked()) filtro << QStringLiteral(" AND l.CODIGOPLA = 2 ");
    }

    db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
    // ORDER BY 11 points at ORDEM by its position in the SELECT, so a column put before it means
    // changing the number. Attendances without a priority order go to the end, and equal ones
    // follow date and time of arrival.
    q.setSql(QStringList{
        QStringLiteral("SELECT l.CODIGOCPS, l.A_NOME, l.NASC, l.A_DATAFAT, l.A_HORA, l.HORAMARCACAO, l.GRAVIDADE,"),
        QStringLiteral(" l.CORONAVIRUS, l.ESTADO, ") + CasePrioridadeSql(QStringLiteral("l.PRIORIDADE")) +
            QStringLiteral(" AS CLASSIFICACAO, ") + OrdemPrioridadeSql(QStringLiteral("l.PRIORIDADE")) +
            QStringLiteral(" AS ORDEM"),
        QStringLiteral("FROM CLASSIFICACAO_RISCO_2020(:ID_RESPOSTA) l"), filtro.join(QString()),
        QStringLiteral("ORDER BY 11 NULLS LAST, l.A_DATAFAT, l.A_HORA")});
    q.setParam(QStringLiteral("ID_RESPOSTA"), RespostaClassificacao.toInt());
    for (auto it = parametros.cbegin(); it != parametros.cend(); ++it) q.setParam(it.key(), it.value());
    q.open();

    ListaPac->setRowCount(0);
    for (; !q.eof(); q.next()) {
        const int linha = ListaPac->rowCount();
        ListaPac->insertRow(linha);
        // The table takes ownership of the new item; the pointer is returned so that the caller
        // can add data or colours to the cell.
        auto poe = [&](int coluna, const QString& texto) {
            auto* item = new QTableWidgetItem(texto);
            ListaPac->setItem(linha, coluna, item);
            return item;
        };
        QTableWidgetItem* prioridade =
            poe(ClassificaRiscoColPrioridade, q.fieldByName(QStringLiteral("CLASSIFICACAO"))->asString().trimmed());
        // The attendance number travels hidden in the priority cell, where CodigoDaLinha reads it
        // back. Moving it to another column means changing both.
        prioridade->setData(Qt::UserRole, q.fieldByName(QStringLiteral("CODIGOCPS"))->asInteger());
        // The letter is drawn in its own colour: only the colour shows.
        const QString letra = q.fieldByName(QStringLiteral("GRAVIDADE"))->asString().trimmed();
        QTableWidgetItem* cr = poe(ClassificaRiscoColCR, letra);
        cr->setBackground(CorGravidade(letra));
        cr->setForeground(CorGravidade(letra));
        poe(ClassificaRiscoColCovid, q.fieldByName(QStringLiteral("CORONAVIRUS"))->asString());
        poe(ClassificaRiscoColPaciente, q.fieldByName(QStringLiteral("A_NOME"))->asString());
        // The age is counted up to the day of the attendance, not today, so an old row keeps the
        // age the patient had then.
        const QDate dia = q.fieldByName(QStringLiteral("A_DATAFAT"))->asDate();
        poe(ClassificaRiscoColIdade,
            QString::number(classificaRiscoIdade(q.fieldByName(QStringLiteral("NASC"))->asDate(), dia)));
        const QTime hora = q.fieldByName(QStringLiteral("A_HORA"))->value().toTime();
        poe(ClassificaRiscoColDataHora, QDateTime(dia, hora).toString(QStringLiteral("dd/MM/yy HH:mm")));
        // A patient without a booked time gets an empty cell.
        db::Field* marcada = q.fieldByName(QStringLiteral("HORAMARCACAO"));
        poe(ClassificaRiscoColHora, marcada->isNull() ? QString() : marcada->value().toTime().toString(QStringLiteral("HH:mm")));
        const QString estado = q.fieldByName(QStringLiteral("ESTADO"))->asString().trimmed();
        // The state shows as its picture, the same one the attendance list prints.
        QTableWidgetItem* est = poe(ClassificaRiscoColEstado, QString());
        // The state's code stays in the cell's data because the cell has no text. The picture
        // keeps its proportions inside 16 by 16: one of 32 by 16 becomes 16 by 8.
        est->setData(Qt::UserRole, estado);
        est->setData(Qt::DecorationRole, QPixmap::fromImage(TListaAtendimento2::ImagemEstado(estado).scaled(
                                             16, 16, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
        poe(ClassificaRiscoColVazia, QString());
    }
    ListaPac->resizeColumnsToContents();
}

// A row that does not exist, such as -1, has no item and gives 0, which the callers take as no
// attendance.
int TClassificaRisco::CodigoDaLinha(int linha) const
{
    const QTableWidgetItem* item = ListaPac->item(linha, ClassificaRiscoColPrioridade);
    return item ? item->data(Qt::UserRole).toInt() : 0;
}

// Opens the row's attendance in CPS1, shows its questionnaire, refreshes the list, puts the record
// in edit mode and notes the time of the first opening. The row number is good only until the
// refresh; from there on the attendance number is used.
void TClassificaRisco::PegaPaciente(int linha)
{
    const int codigo = CodigoDaLinha(linha);
    if (codigo <= 0) return;
    db::DataSet* cps1 = DadosAtendimento()->CPS1;
    cps1->close();
    cps1->setSqlLine(4, QStringLiteral("WHERE CPS1.CODIGOCPS=0%1").arg(codigo));
    cps1->open();
    if (cps1->isEmpty()) {
        ui::warning(QStringLiteral("Prontuário não encontrado!"));
        return;
    }
    // If the query brings no A_NOME field, the name comes from the list's cell, which must be read
    // before AtualizaLista removes the row.
    db::Field* nome = cps1->findField(QStringLiteral("A_NOME"));
    w_NomePaciente->setText(nome ? nome->asString() : ListaPac->item(linha, ClassificaRiscoColPaciente)->text());
    w_CodigoCPS->setText(QString::number(codigo));
    // Cps must be set before LoadProntuario, which receives it as the attendance to show.
    Cps = codigo;
    FrProntuarios1->Panel1->show();
    FrProntuarios1->LoadProntuario(grupoQuestionario(), Cps, false);
    FrProntuarios1->LancaConsultaNivelSuperior();

    AtualizaLista();
    // The refresh may have moved the patient to another row, or the filters may have taken him
    // out; in that case nothing is selected.
    for (int i = 0; i < ListaPac->rowCount(); ++i)
        if (CodigoDaLinha(i) == codigo) ListaPac->selectRow(i);
    // The before-edit check may refuse the attendance (locked account).
    if (cps1->state() == db::State::Browse) cps1->edit();

    // The first opening of the classification is kept on the clinical notes.
    db::DataSet* obs = DadosAtendimento()->CPSOBS;
    if (!obs->active()) obs->open();
    // Only the last note counts. With no note one is created, with an empty DATAUSER1 it is filled
    // in, and with a time already there nothing is written, so opening the patient again keeps the
    // first time.
    obs->last();
    if (obs->isEmpty()) {
        obs->append();
        obs->fieldByName(QStringLiteral("CODIGOCPS"))->setValue(codigo);
        obs->fieldByName(QStringLiteral("DATAUSER1"))->setValue(QDateTime::currentDateTime());
        obs->post();
    } else if (obs->fieldByName(QStringLiteral("DATAUSER1"))->isNull()) {
        obs->edit();
        obs->fieldByName(QStringLiteral("DATAUSER1"))->setValue(QDateTime::currentDateTime());
        obs->post();
    }
}

void TClassificaRisco::ChamaPaciente()
{
    const int linha = ListaPac->currentRow();
    // Without a current row, as after a refresh has emptied the table, the attendance loaded on
    // the screen is used.
    const int codigo = linha >= 0 ? CodigoDaLinha(linha) : static_cast<int>(Cps);
    if (codigo > 0) {
        db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
        q.setSql(QStringLiteral("SELECT CODIGOPAC FROM CPS1 WHERE CODIGOCPS = :CPS"));
        q.setParam(QStringLiteral("CPS"), codigo);
        q.open();
        if (!q.isEmpty()) Dados()->FixaPaciente(q.field(0)->asString());
    }
    // With no patient loaded there is no name to call, so nothing is sent.
    if (w_NomePaciente->text().isEmpty()) return;
    const QString consultorio =
        classificaRiscoIni(Arquivos::IniUsuario.get(), QStringLiteral("main"), QStringLiteral("consultorio"), QString()).trimmed();
    enviaChamada(MensagemChamada(consultorio, w_NomePaciente->text()));
}

// Prepares the message and starts the connection; the handlers set up in montaLista send it or
// report the failure. The message must be in m_mensagemPendente before connectToHost, since the
// connected handler reads it from there.
void TClassificaRisco::enviaChamada(const QByteArray& mensagem)
{
    os::IniFile* ini = Arquivos::IniConfig.get();
    const QString ip = classificaRiscoIni(ini, QStringLiteral("chamador"), QStringLiteral("ip"), QStringLiteral("127.0.0.1")).trimmed();
    bool ok = false;
    const uint porta =
        classificaRiscoIni(ini, QStringLiteral("chamador"), QStringLiteral("porta"), QStringLiteral("2411")).trimmed().toUInt(&ok);
    QPushButton* botao = FrProntuarios1->Paciente;
    botao->setEnabled(false);
    // The button comes back after two seconds whatever the result, which spaces out repeated
    // clicks. Being the timer's context object, the button cancels the callback if it is destroyed
    // first.
    QTimer::singleShot(2000, botao, [botao] { botao->setEnabled(true); });
    // A call still in progress is dropped, for the socket carries one message at a time. The flag
    // is lowered only after this, so the new call can give its own warning.
    m_painel->abort();
    m_painelAvisado = false;
    m_mensagemPendente = mensagem;
    // Text that is no number, 0 and values above 65535 are refused before the conversion to 16
    // bits, which would turn 70000 into 4464. The user sees the same message as for a panel that
    // does not answer.
    if (!ok || porta == 0 || porta > 65535) {
        m_painelAvisado = true;
        ui::warning(QStringLiteral("Painel de Chamada Ocupado. tentar\rNovamente em instantes"));
        return;
    }
    // The answer comes through the socket's signals: the window never waits.
    m_painel->connectToHost(ip, static_cast<quint16>(porta));
}

// Saves what is pending, reloads the questionnaire and prints it, in that order, so that the
// reload starts from the saved data. The before-edit check stays aside until the method ends,
// including the final refresh.
void TClassificaRisco::ImprimeClassificacao()
{
    db::DataSet* cps1 = DadosAtendimento()->CPS1;
    const ClassificaRiscoSemTrava semTrava(cps1);
    // Only a record being edited or inserted has something to post; PegaPaciente usually leaves it
    // in edit mode.
    if (cps1->state() == db::State::Edit || cps1->state() == db::State::Insert) cps1->post();
    FrProntuarios1->Panel1->show();
    // A colour still waiting for the mandatory answers is written (or named
    // missing) before the reload would take it off the screen.
    FrProntuarios1->GravaClassificacaoPendente();
    FrProntuarios1->LoadProntuario(grupoQuestionario(), Cps, false);
    QPushButton* botao = FrProntuarios1->Imprimir;
    botao->setEnabled(false);
    // The destructor enables the button again even if printing or the refresh throws; until then a
    // second click cannot start another print.
    struct Reabilita {
        QPushButton* b;
        ~Reabilita() { b->setEnabled(true); }
    } reabilita{botao};
    FrProntuarios1->ImprimirClick();
    AtualizaLista();
}

// The frame records the withdrawal first and the list is read afterwards, so the refreshed rows
// reflect what was written.
void TClassificaRisco::MarcaDesistencia()
{
    FrProntuarios1->Panel1->show();
    FrProntuarios1->DesistiuClick();
    AtualizaLista();
}
