/*
 * Runs the physician's working window: choosing a professional and a day fills the appointment
 * list and the attendance list, and an attendance taken from them is written on its pages, saved
 * and concluded. The attendance, the appointments and the professionals live in shared datasets,
 * so moving one of them is seen by other users of that dataset. The constructor must create the
 * datasets before connecting controls, and FormCreate runs after both. Changing a page first runs
 * the leave work of the old one and then loads the new one. An application-wide event filter
 * handles the shortcut keys.
 */
#include "physician_record/Cad_CPSMed.h"
#include "physician_record/ConclusaoAtendimento.h"
#include "physician_record/AtestadoMenu.h"
#include "physician_record/ListaImpressao.h"
#include "physician_record/Cad_CPSMedIA.h"
#include "physician_record/Cad_CPSMedReferencia.h"
#include "physician_record/Cad_CPSMedAcoes.h"
#include "physician_record/Cad_CPSMedCapa.h"
#include "physician_record/Cad_CPSMedImpressao.h"
#include "physician_record/Cad_CPSMedConsumo.h"
#include "physician_record/Cad_CPSMedCirurgias.h"
#include "physician_record/Cad_CPSMedControle.h"

#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QLocale>
#include <QtCore/QPointer>
#include <QtCore/QSignalBlocker>
#include <QtCore/QTimer>
#include <QtCore/QVariant>
#include <initializer_list>
#include <iterator>
#include <utility>
#include <QtGui/QAction>
#include <QtGui/QKeyEvent>
#include <QtGui/QKeySequence>
#include <QtGui/QPainter>
#include <QtGui/QShowEvent>
#include <QtGui/QTextCharFormat>
#include <QtGui/QTextCursor>
#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QAbstractSpinBox>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCalendarWidget>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDialog>
#include <QtWidgets/QFrame>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMdiArea>
#include <QtWidgets/QMdiSubWindow>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QSpinBox>
#include <QtWidgets/QStyleOptionViewItem>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QTextEdit>

#include "core/Datas.h"
#include "data/Arquivos.h"
#include "data/CamposRegra.h"
#include "data/DadosAgenda.h"
#include "data/DadosAtendimento.h"
#include "data/DadosConta.h"
#include "data/DadosConvenios.h"
#include "data/DadosProfissionais.h"
#include "data/Parametros.h"
#include "data/U_SGBD.h"
#include "data/UtilJanelas.h"
#include "patients/ConsultaAPac.h"
#include "platform/db/DataSet.h"
#include "platform/db/DataSource.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/os/IniFile.h"
#include "platform/report/Document.h"
#include "platform/report/Preview.h"
#include "platform/report/Render.h"
#include "platform/text/Rtf.h"
#include "platform/ui/Colors.h"
#include "platform/ui/DBControls.h"
#include "platform/ui/DBRichEdit.h"
#include "platform/ui/ErrorHandler.h"
#include "platform/ui/Messages.h"
#include "platform/ui/WindowRegistry.h"
#include "physician_record/Cad_CPSMedForm.h"
#include "ui_Cad_CPSMed.h"

namespace {

// The latest window made, set by its constructor; QPointer turns null when that window is
// destroyed. A second window replaces the first one here.
QPointer<TCad_CPSMed> cadCpsMedInstancia;

// Captions of the appointment status (MARCACAO.STATUS).
QString cadCpsMedStatusMarcacao(int status)
{
    // The status is the index into this table, so the order must not change: 0 is "Não
    // Compareceu", 4 is "Já atendido" and 14 is "Falta Justificada". A value outside the table,
    // such as -1 or 15, gives an empty caption.
    static const char* const nomes[] = {"Não Compareceu", "Marcado",         "Pronto p/ Atender", "Em atendimento",
                                        "Já atendido",    "Atrasado",        "Retorno",           "Preferencial",
                                        "Exame realizado", "Desistiu",       "Já Chegou",         "Dilatando",
                                        "Liberado Exame", "Cancelado",       "Falta Justificada"};
    return status >= 0 && status < int(std::size(nomes)) ? QString::fromUtf8(nomes[status]) : QString();
}

// The physician's state of an attendance (CPS1.ESTADO).
QString cadCpsMedEstado(const QString& estado)
{
    // A null or empty state, or a number not tested here such as "1", is shown as "Aguardando".
    const QString e = estado.trimmed();
    if (e == QLatin1String("3")) return QStringLiteral("Em atendimento");
    if (e == QLatin1String("4")) return QStringLiteral("Concluído");
    if (e == QLatin1String("6")) return QStringLiteral("Pausado");
    return QStringLiteral("Aguardando");
}

// "Resultados": the results notebook of the attendance's patient, made on
// first use and kept.
void cadCpsMedResultados(QWidget* dono)
{
    db::DataSet* c = DadosAtendimento()->CPS1;
    if (!c->active() || c->isEmpty()) return;
    // The kept dialog is found by its object name, which the dialog must bring with it, since
    // nothing here sets it.
    auto* d = dono->findChild<QDialog*>(QStringLiteral("xResultados"));
    if (!d) {
        const ui::WindowRegistry::Factory cria = ui::windowRegistry().factory(QStringLiteral("TxResultados"));
        if (!cria) return;
        QWidget* w = cria();
        d = qobject_cast<QDialog*>(w);
        // The factory's widget has no owner yet, so one that is not a dialog has to be deleted
        // here.
        if (!d) {
            delete w;
            return;
        }
        d->setParent(dono, Qt::Dialog);
    }
    // Set on each opening, because the kept dialog may last have shown another patient.
    d->setProperty("codigopac", regra::inteiro(c, "CODIGOPAC"));
    d->exec();
}

}  // namespace

// Null while no such window exists, so callers have to test the result.
TCad_CPSMed* Cad_CPSMed() { return cadCpsMedInstancia; }

// The order matters: the controls are built first, then the datasets, then the connections that
// bind the two. FormCreate comes after them because it fills controls, opens queries and may
// already load the lists. It runs guarded, so an error there is handled and the window is still
// completed; m_criado is set last.
TCad_CPSMed::TCad_CPSMed(QWidget* parent) : QWidget(parent), m_ui(std::make_unique<Ui::TCad_CPSMed>())
{
    cadCpsMedInstancia = this;
    cadCpsMedMontaForm(*m_ui, this);
    criaDataSets();
    liga();
    ligaTextos();
    ligaFormato();
    ligaReceitas();
    ligaExames();
    ligaAtalhos();
    ligaMenus();
    ligaListas();
    ligaChamada();
    ligaTriagem();
    ligaAnteriores();
    ligaEspecialidades();
    listaimp::Liga(this);
    atestadomenu::Liga(this);
    referenciamed::Liga(this);
    diagnosticoiamed::Liga(this);
    impressaomed::Liga(this);
    consumomed::Liga(this);
    controlemed::Liga(this);
    cirurgiamed::Liga(this);
    acoesmed::Liga(this);
    capamed::Liga(this);
    ligaAssinatura();
    ui::runGuarded([this] { FormCreate(); });
    ui::runGuarded([this] { especialidadesMostra(); });
    m_criado = true;
}

TCad_CPSMed::~TCad_CPSMed()
{
    // The filter sits on the application and uses m_ui, so it is removed before the controls are
    // torn down.
    qApp->removeEventFilter(this);
    // The window's own datasets go before its controls, which they would
    // still tell of their closing; the shared ones stay.
    CPSAMEV->beforeClose = nullptr;
    // The data sources go first, then the datasets they watch. With beforeClose cleared above,
    // deleting CPSAMEV does not call back into a window that is being destroyed.
    for (QObject* o : std::initializer_list<QObject*>{xCPSAMEV, xListaPaciente, xMarcacao, xObservacoes, DataSource, CPSAMEV,
                                                     RegistroPaciente, ListaPaciente, Medicos, AtendAnterior})
        delete o;
}

// ---------------------------------------------------------------- creation

void TCad_CPSMed::criaDataSets()
{
    TSGBD& s = *SGBD();
    DataSource = new db::DataSource(DadosAtendimento()->CPS1, this);
    xMarcacao = new db::DataSource(DadosAgenda()->Marcacao, this);
    // With autoEdit off, typing in the grid does not put the shared appointments into edit.
    xMarcacao->autoEdit = false;
    xObservacoes = new db::DataSource(DadosAtendimento()->ATENDIMENTOOBS, this);

    ListaPaciente = new db::Query(s.Fatura, s.TransFatura, this);
    ListaPaciente->setSql(QStringList{
        QStringLiteral("SELECT C1.CODIGOCPS, C1.CODIGOPAC, C1.MEDRESP, C1.ESTADO, C1.GRAVIDADE, C1.CODIGOPLA, C1.A_SITUACAO, "
                       "C1.A_HORA, C1.CONVENIO, COALESCE(P.APELIDO, P.A_NOME) AS A_NOME, CV.A_NOME AS NOMECONVENIO, C1.A_DATAFAT, "
                       "C1.A_CID, C1.CORONAVIRUS, C1.CHAMADORPROF, C1.SUICIDIO, C1.AUTISMO, C1.DATAHORAMED1, C1.DATAHORAMED2, P.NASC, "
                       "(SELECT FIRST 1 M.STATUS FROM MARCACAO M WHERE M.NUMERO = C1.MARCACAO) AS STATUS, "
                       "(SELECT FIRST 1 O.SEPSE FROM CPSOBS O WHERE O.CODIGOCPS = C1.CODIGOCPS) AS SEPSE, "
                       "(SELECT COUNT(*) FROM CPSLAUDO1 L WHERE L.NUMEROORIGEM = C1.CODIGOCPS) AS QUANTLAUDOS, "
                       "CASE C1.GRAVIDADE WHEN 'O' THEN 1 WHEN 'L' THEN 2 WHEN 'A' THEN 3 WHEN 'E' THEN 4 WHEN 'Z' THEN 5 "
                       "WHEN 'B' THEN 6 ELSE 7 END AS ORDEM, "
                       "(SELECT FIRST 1 MD.A_NOME FROM MEDICOS MD WHERE MD.A_MEDICOS = C1.MEDRESP) AS NOMEPROFISSIONAL, "
                       "(SELECT FIRST 1 T.DESCRICAO FROM TIPO T WHERE T.TIPO = C1.CODIGOPLA) AS TIPOATENDIMENTO, "
                       "(SELECT FIRST 1 E.NOME FROM ESPECIALIDADE E WHERE E.CODESP = C1.ESPECIALIDADE) AS NOMEESPECIALIDADE"),
        QStringLiteral("FROM CPS1 C1"), QStringLiteral("INNER JOIN PACIENTE P ON (P.CODIGOPAC = C1.CODIGOPAC)"),
        QStringLiteral("LEFT JOIN CONVENIO CV ON (CV.CONVENIO = C1.CONVENIO)"),
        QStringLiteral("WHERE C1.MEDRESP = :MEDRESP AND CAST(C1.A_DATAFAT AS DATE) = :DATA AND C1.CODIGOPLA < 3"),
        QStringLiteral("ORDER BY C1.A_HORA")});
    ListaPaciente->keyFields = QStringLiteral("CODIGOCPS");
    ListaPaciente->addCalculatedField(QStringLiteral("SITUACAO"), db::FieldType::String, 20);
    ListaPaciente->addCalculatedField(QStringLiteral("Idade"), db::FieldType::String, 20);
    // The age is reckoned at the attendance's date and not today, so an old list keeps the age the
    // patient had then. If either date is missing, the age stays empty.
    ListaPaciente->onCalcFields = [](db::Query& q) {
        regra::poe(&q, "SITUACAO", cadCpsMedEstado(regra::tx(&q, "ESTADO")));
        const QDate nasc = regra::data(&q, "NASC").date();
        const QDate em = regra::data(&q, "A_DATAFAT").date();
        regra::poe(&q, "Idade", nasc.isValid() && em.isValid() ? QString::number(core::CalculaIdade(nasc, em)) : QString());
    };
    xListaPaciente = new db::DataSource(ListaPaciente, this);

    Medicos = new db::Query(s.Fatura, s.TransFatura, this);
    // Only professionals with ATIVO = 'S' are read, so locating an inactive one in this query
    // finds no row.
    Medicos->setSql(QStringList{QStringLiteral("SELECT A_MEDICOS, A_NOME, MEDEMERGENCIA, ANAMNESE, MOSTRAANAMNESE FROM MEDICOS"),
                                QStringLiteral("WHERE ATIVO = 'S'"), QStringLiteral("ORDER BY A_NOME")});
    Medicos->keyFields = QStringLiteral("A_MEDICOS");

    CPSAMEV = new db::DataSet(s.Fatura, s.TransFatura, this);
    // The rows belong to one pair of patient and professional; abreCPSAMEV sets both parameters
    // before it opens the dataset.
    CPSAMEV->setSql(QStringList{QStringLiteral("SELECT * from CPSAMEV"), QStringLiteral("WHERE CODIGOPAC = :CODIGOPAC AND MEDICO = :MEDICO"),
                                QStringLiteral("ORDER BY MEDICO, NUMERO"), QStringLiteral("ASC")});
    // NUMERO is not sent: the database assigns it and RETURNING brings it back, which the update,
    // delete and refresh statements need to find the row.
    CPSAMEV->setInsertSql(QStringLiteral(
        "INSERT INTO CPSAMEV (CODIGOPAC, MEDICO, ANAMENESE, EVOLUCAO, DATA, CID, USER1, DATAUSER1, IP, VERSAO, USER2, DATAUSER2, IP1, "
        "VERSAO1) VALUES (:CODIGOPAC, :MEDICO, :ANAMENESE, :EVOLUCAO, :DATA, :CID, :USER1, :DATAUSER1, :IP, :VERSAO, :USER2, "
        ":DATAUSER2, :IP1, :VERSAO1) RETURNING NUMERO"));
    CPSAMEV->setModifySql(QStringLiteral(
        "UPDATE CPSAMEV SET CODIGOPAC = :CODIGOPAC, MEDICO = :MEDICO, ANAMENESE = :ANAMENESE, EVOLUCAO = :EVOLUCAO, DATA = :DATA, "
        "CID = :CID, USER1 = :USER1, DATAUSER1 = :DATAUSER1, IP = :IP, VERSAO = :VERSAO, USER2 = :USER2, DATAUSER2 = :DATAUSER2, "
        "IP1 = :IP1, VERSAO1 = :VERSAO1 WHERE NUMERO = :OLD_NUMERO"));
    CPSAMEV->setDeleteSql(QStringLiteral("DELETE FROM CPSAMEV WHERE NUMERO = :OLD_NUMERO"));
    CPSAMEV->setRefreshSql(QStringLiteral("SELECT * FROM CPSAMEV WHERE NUMERO = :NUMERO"));
    CPSAMEV->keyFields = QStringLiteral("NUMERO");
    CPSAMEV->afterInsert = [this](db::DataSet& ds) { CPSAMEVAfterInsert(ds); };
    CPSAMEV->afterEdit = [this](db::DataSet& ds) { CPSAMEVAfterEdit(ds); };
    CPSAMEV->beforePost = [this](db::DataSet& ds) { CPSAMEVBeforePost(ds); };
    // Called on closing too, so closing this dataset for another patient or professional also
    // passes through the window's own handler.
    CPSAMEV->beforeClose = [this](db::Query&) { CPSAMEVBeforeClose(); };
    CPSAMEV->afterPost = [](db::DataSet& ds) { TDados::PacienteAfterPost(ds); };
    CPSAMEV->afterDelete = [](db::DataSet& ds) { TDados::PacienteAfterPost(ds); };
    xCPSAMEV = new db::DataSource(CPSAMEV, this);

    RegistroPaciente = new db::DataSet(s.Fatura, s.TransFatura, this);
    RegistroPaciente->setSql(QStringList{QStringLiteral("SELECT CODIGOPAC, A_NOME, APELIDO, NASC, SEXO, OBSERVACAOMED FROM PACIENTE"),
                                         QStringLiteral("WHERE CODIGOPAC = :CODIGOPAC")});
    // The patient is shown here, but only OBSERVACAOMED is written back; changes to the other
    // columns would not reach the table.
    RegistroPaciente->setModifySql(QStringLiteral("UPDATE PACIENTE SET OBSERVACAOMED = :OBSERVACAOMED WHERE CODIGOPAC = :OLD_CODIGOPAC"));
    RegistroPaciente->keyFields = QStringLiteral("CODIGOPAC");
    RegistroPaciente->addCalculatedField(QStringLiteral("IDADECOMPLETA"), db::FieldType::String, 60);
    RegistroPaciente->afterPost = [](db::DataSet& ds) { TDados::PacienteAfterPost(ds); };

    AtendAnterior = new db::Query(s.Fatura, s.TransFatura, this);
    // The attendance in hand is left out by its CODIGOCPS and the newest date comes first. The
    // inner join drops attendances whose MEDRESP has no row in MEDICOS, while one without a
    // matching TIPO still appears.
    AtendAnterior->setSql(QStringList{
        QStringLiteral("SELECT CPS1.DIAGNOSTICO, CPS1.OBSERVACAO, CPS1.EXAME, CPS1.CODIGOCPS, CPS1.ATENDIMENTO,CPS1.TRATAMENTO, "
                       "CPS1.ANTECEDENTE, CPS1.RESULTADO, CPS1.CODIGOPAC, CPS1.A_DATAFAT, CPS1.A_CID, MEDICOS.A_NOME MEDICO, "
                       "CPS1.MARCACAO, CPS1.MEDRESP, CPS1.CODIGOPLA, T.DESCRICAO"),
        QStringLiteral("FROM CPS1 CPS1"), QStringLiteral("INNER JOIN MEDICOS ON (MEDICOS.A_MEDICOS = CPS1.MEDRESP)"),
        QStringLiteral("LEFT JOIN TIPO T ON (T.TIPO = CPS1.CODIGOPLA)"),
        QStringLiteral("WHERE CPS1.CODIGOPAC = :CODIGOPAC AND CPS1.CODIGOCPS <> :CODIGOCPS"),
        QStringLiteral("ORDER BY CPS1.A_DATAFAT DESC, CPS1.A_HORA")});

    // The intervals are 45 and 35 seconds. FormCreate starts AtualizaTempo, the list refresh;
    // TimerChamada is only created here, and w_DataClick pauses it while it loads.
    TimerChamada = new QTimer(this);
    TimerChamada->setInterval(45000);
    AtualizaTempo = new QTimer(this);
    AtualizaTempo->setInterval(35000);
}

void TCad_CPSMed::FormCreate()
{
    TDados& d = *Dados();
    // These parameters are read once per window, so a change to one of them does not reach a
    // window that is already open.
    xDuzedized = LeParametro(QStringLiteral("Duzedized"));
    xToLife = LeParametro(QStringLiteral("ToLife"));
    xSalus = LeParametro(QStringLiteral("SALUS"));
    xClassificacaoRisco = LeParametro(QStringLiteral("ListaClassificacaoRisco"));
    xidadecompleta = LeParametro(QStringLiteral("idadecompleta"));
    SomenteVermelho = LeParametro(QStringLiteral("SomenteVermelho"));
    xansobrigatorio = LeParametro(QStringLiteral("ansobrigatorio"));
    // Without a user ini file the default is returned: "0" for the duty setting and empty for the
    // professional.
    const auto ini = [](const char* chave, const QString& padrao) {
        return Arquivos::IniUsuario ? Arquivos::IniUsuario->readString(QStringLiteral("main"), QLatin1String(chave), padrao) : padrao;
    };
    medicoplantonista = ini("estacaoplantonista", QStringLiteral("0"));

    // The professional whose lists the page shows: the workstation's, else the logged-in one.
    db::Query* pm = DadosProfissionais()->PesquisaMed;
    if (!pm->active()) pm->open();
    const QString daEstacao = ini("medicomarcacao", QString()).trimmed();
    // The workstation's setting wins over the logged-in professional. An empty code or "0" means
    // that no professional is chosen.
    const QString medico = !daEstacao.isEmpty() ? daEstacao : d.medicoatualsistema.trimmed();
    if (!medico.isEmpty() && medico != QLatin1String("0")) pm->locate(QStringLiteral("A_MEDICOS"), {medico.toInt()});
    {
        const QSignalBlocker bloqueio(m_ui->w_Medicos);
        m_ui->w_Medicos->clear();
        // The blank first entry carries the code 0; the handlers in liga treat index 0 as no
        // professional.
        m_ui->w_Medicos->addItem(QString(), 0);
        // PesquisaMed's current row is the chosen professional, so the loop that fills the combo
        // has to put it back.
        const db::Bookmark marca = pm->bookmark();
        for (pm->first(); !pm->eof(); pm->next())
            m_ui->w_Medicos->addItem(regra::tx(pm, "A_NOME"), regra::inteiro(pm, "A_MEDICOS"));
        pm->gotoBookmark(marca);
    }
    // A failed locate leaves the cursor on another row, so the row's code is compared with the one
    // wanted. If they differ, both controls stay blank. The comparison is by text, so a setting of
    // "07" does not match code 7.
    const bool temMedico = !medico.isEmpty() && medico != QLatin1String("0") && regra::tx(pm, "A_MEDICOS") == medico;
    m_ui->w_Codigo->setText(temMedico ? medico : QString());
    m_ui->w_Medicos->setCurrentIndex(temMedico ? m_ui->w_Medicos->findData(medico.toInt()) : 0);

    m_ui->PanelEsquerdo->setVisible(LeParametro(QStringLiteral("PainelEsquerdoCPSMED")) == QLatin1String("S"));
    m_ui->PanelAlta->hide();
    m_ui->ToolBar2->hide();
    m_ui->Panel32->hide();
    const bool tempo = !LeParametro(QStringLiteral("TempoAtend")).isEmpty();
    m_ui->w_TempoAtend->setVisible(tempo);
    m_ui->LabelTempoAtend->setVisible(tempo);
    m_ui->w_Data->setLocale(QLocale(QLocale::Portuguese, QLocale::Brazil));
    m_ui->w_Data->setSelectedDate(QDate::currentDate());
    if (Dados()) {
        ui::paintTitle(m_ui->PanelTopo, d.CorTitulo);
        ui::paintTitle(m_ui->PanelTituloEmergencia, d.CorTitulo);
        for (ui::DBGrid* g : {m_ui->DBGrid1, m_ui->DBGrid14, m_ui->DBGridAMEV, m_ui->DBGridObs, m_ui->DBGridExames,
                              m_ui->DBGridConsumo}) {
            g->setOddRowColor(d.CorDBGrid);
            g->setTitleColor(d.CorDBGridTit);
        }
    }
    Medicos->open();
    posicionaMedicoLogado();
    // Without a professional w_DataClick would greet the user with its "select a professional"
    // message, so the lists are then left unloaded.
    if (temMedico) w_DataClick();
    XCPSAMEVStateChange();
    AtualizaTempo->start();
}

void TCad_CPSMed::liga()
{
    Ui::TCad_CPSMed* u = m_ui.get();
    // Binds a button to one of this window's methods through ui::guarded, so an exception raised
    // in the method is handled there and does not pass through Qt's event loop.
    const auto clique = [this](QAbstractButton* b, void (TCad_CPSMed::*fn)()) {
        connect(b, &QAbstractButton::clicked, this, ui::guarded([this, fn] { (this->*fn)(); }));
    };
    clique(u->BotaoAtualizar, &TCad_CPSMed::w_DataClick);
    clique(u->PanelRemarcar, &TCad_CPSMed::PanelRemarcarClick);
    clique(u->Confirmar, &TCad_CPSMed::ActGravarExecute);
    clique(u->BotaoConcluirAtendimento, &TCad_CPSMed::BotaoConcluirAtendimentoClick);
    clique(u->SpeedButton4, &TCad_CPSMed::SpeedButton4Click);
    connect(u->BotaoResultados, &QAbstractButton::clicked, this, ui::guarded([this] { cadCpsMedResultados(this); }));
    connect(u->w_Data, &QCalendarWidget::clicked, this, ui::guarded([this] { w_DataClick(); }));
    connect(u->w_Data, &QCalendarWidget::activated, this, ui::guarded([this] { w_DataClick(); }));
    connect(u->CheckBox6, &QCheckBox::toggled, this, [this](bool oculta) { m_ui->PanelCalendario->setVisible(!oculta); });
    // The activated signal comes from the user's own choice and not from setCurrentIndex, so code
    // that moves the combo does not reload the lists. The blank entry clears the code, and
    // w_DataClick then asks for a professional.
    connect(u->w_Medicos, &QComboBox::activated, this, [this](int i) {
        ui::runGuarded([this, i] {
            const int codigo = m_ui->w_Medicos->itemData(i).toInt();
            m_ui->w_Codigo->setText(codigo ? QString::number(codigo) : QString());
            if (codigo) DadosProfissionais()->PesquisaMed->locate(QStringLiteral("A_MEDICOS"), {codigo});
            w_DataClick();
        });
    });
    connect(u->w_Codigo, &QLineEdit::returnPressed, this, ui::guarded([this] {
        // Text that is no number, or a code the combo lacks, gives -1, which max turns into the
        // blank entry 0. Typing "0" finds that same entry. In these cases the typed code is
        // cleared, and w_DataClick then asks for a professional.
        bool ok = false;
        const int codigo = m_ui->w_Codigo->text().trimmed().toInt(&ok);
        const int i = ok ? m_ui->w_Medicos->findData(codigo) : -1;
        m_ui->w_Medicos->setCurrentIndex(std::max(0, i));
        if (i > 0) DadosProfissionais()->PesquisaMed->locate(QStringLiteral("A_MEDICOS"), {codigo});
        else m_ui->w_Codigo->clear();
        w_DataClick();
    }));

    // The lists.
    u->DBGrid1->setDataSource(xMarcacao);
    u->DBGrid1->setColumns({{QStringLiteral("HORA"), QStringLiteral("Hora"), 60},
                            {QStringLiteral("PACIENTE"), QStringLiteral("Paciente"), 280},
                            {QStringLiteral("STATUS"), QStringLiteral("Situação"), 130},
                            {QStringLiteral("A_NOME"), QStringLiteral("Convênio"), 150},
                            {QStringLiteral("A_NOME1"), QStringLiteral("Procedimento"), 220},
                            {QStringLiteral("CODIGOCPS"), QStringLiteral("Atendim."), 70},
                            {QStringLiteral("Idade"), QStringLiteral("Idade"), 70},
                            {QStringLiteral("SALA"), QStringLiteral("Sala"), 50},
                            {QStringLiteral("CIDADE"), QStringLiteral("Cidade"), 120},
                            {QStringLiteral("PROFISSAO"), QStringLiteral("Profissão"), 120},
                            {QStringLiteral("OBSERVACAO"), QStringLiteral("Observação"), 200}});
    // The appointment's time as hours and minutes, its status by its caption.
    u->DBGrid1->onDrawColumnCell = [g = u->DBGrid1](QPainter* p, const QStyleOptionViewItem& opcao, int linha, db::Field* f) {
        // Returning false leaves the other columns to the grid's normal drawing; true means that
        // the cell has been painted completely here.
        if (!f || (f->fieldName() != QLatin1String("STATUS") && f->fieldName() != QLatin1String("HORA"))) return false;
        const QStyleOptionViewItem o = OpcaoPintaLinhasGrade(*g, opcao, linha);
        const QVariant v = g->valueAt(linha, f->fieldName());
        QString texto;
        // A null value keeps the text empty, but the background is still painted. HORA may arrive
        // as a date with time or as a time alone: both 08:30:00 forms become "08:30".
        if (!v.isNull())
            texto = f->fieldName() == QLatin1String("HORA")
                        ? (v.typeId() == QMetaType::QDateTime ? v.toDateTime().time() : v.toTime()).toString(QStringLiteral("hh:mm"))
                        : cadCpsMedStatusMarcacao(v.toInt());
        p->fillRect(o.rect, o.backgroundBrush);
        p->setPen(o.palette.color(QPalette::Text));
        p->drawText(o.rect.adjusted(3, 0, -3, 0), Qt::AlignVCenter | Qt::AlignLeft, texto);
        return true;
    };
    u->DBGrid14->setDataSource(xListaPaciente);
    for (ui::DBGrid* g : {u->DBGrid1, u->DBGrid14, u->DBGridAMEV, u->DBGridObs, u->DBGridExames, u->DBGridConsumo}) {
        // The lists are for choosing whole rows; turning off the edit triggers leaves the double
        // click free to take the appointment or the attendance.
        g->setEditTriggers(QAbstractItemView::NoEditTriggers);
        g->setSelectionBehavior(QAbstractItemView::SelectRows);
    }
    connect(u->DBGrid1, &QAbstractItemView::doubleClicked, this, ui::guarded([this] { AtendeMarcacao(); }));
    connect(u->DBGrid14, &QAbstractItemView::doubleClicked, this, ui::guarded([this] { DBGrid14DblClick(); }));
    u->DBGrid1->installEventFilter(this);

    // The attendance's pages.
    auto* exames = new db::DataSource(DadosConta()->CPS6, this);
    exames->autoEdit = false;
    u->DBGridExames->setDataSource(exames);
    u->DBGridExames->setColumns({{QStringLiteral("CODIGOAMB"), QStringLiteral("Código"), 90},
                                 {QStringLiteral("PROCEDIMENTO"), QStringLiteral("Exame"), 340},
                                 {QStringLiteral("TIPO"), QStringLiteral("Tipo"), 50}});
    auto* consumo = new db::DataSource(DadosConta()->CPS2, this);
    consumo->autoEdit = false;
    u->DBGridConsumo->setDataSource(consumo);
    u->DBGridConsumo->setColumns({{QStringLiteral("DATA"), QStringLiteral("Data"), 80},
                                  {QStringLiteral("CODIGOAMB"), QStringLiteral("Código"), 90},
                                  {QStringLiteral("NOMEPROCEDIMENTO"), QStringLiteral("Procedimento"), 320},
                                  {QStringLiteral("A_NOME"), QStringLiteral("Profissional"), 180},
                                  {QStringLiteral("QUANTIDADE"), QStringLiteral("Qtde"), 50}});

    connect(u->PageControl1, &QTabWidget::currentChanged, this, [this] { ui::runGuarded([this] { PageControl1Change(); }); });
    // PageControl1 sends no change signal when only the outer page changes, so the leave work of
    // its current page has to be started from here.
    connect(u->PageControl5, &QTabWidget::currentChanged, this, [this] {
        ui::runGuarded([this] {
            // Leaving "Atendimento" leaves its sub-page too.
            QWidget* atual = m_ui->PageControl5->currentWidget();
            if (m_paginaPrincipalAnterior == m_ui->TabSheet12 && atual != m_ui->TabSheet12) {
                QWidget* sub = m_ui->PageControl1->currentWidget();
                if (sub == m_ui->TabSheet3 || sub == m_ui->TabEvolucao) TabSheet3Hide();
                if (sub == m_ui->Tela3) Tela3Exit();
            }
            m_paginaPrincipalAnterior = atual;
        });
    });
    // The starting pages are recorded so that the first change compares with the page really left;
    // both change handlers rely on this.
    m_paginaPrincipalAnterior = u->PageControl5->currentWidget();
    m_paginaAnterior = u->PageControl1->currentWidget();
    connect(u->AbasAtendimento, &QTabWidget::currentChanged, this, [this] { ui::runGuarded([this] { AbasAtendimentoChange(); }); });
    // The header depends on the current record as well as on the dataset's state, so both signals
    // redraw it.
    connect(DataSource, &db::DataSource::recordChanged, this, [this] { mostraCabecalho(); });
    connect(DataSource, &db::DataSource::stateChanged, this, [this] { mostraCabecalho(); });
    connect(AtualizaTempo, &QTimer::timeout, this, [this] {
        ui::runGuarded([this] {
            // Only while the window is in front on its list page.
            auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget());
            const bool ativa = sub ? sub->mdiArea() && sub->mdiArea()->activeSubWindow() == sub && !sub->isMinimized()
                                   : isActiveWindow();
            if (!ativa || m_ui->PageControl5->currentWidget() != m_ui->TabSheet11) return;
            // Without a professional the refresh ends silently, so the timer never opens the
            // message that w_DataClick shows.
            if (codigoMedicoPagina() == 0) return;
            db::Query* lista = m_ui->PageControl2->currentWidget() == m_ui->TabMarcados ? DadosAgenda()->Marcacao : ListaPaciente;
            if (!lista->active()) return;
            // The mark is taken before closing, because the close loses the current row. The
            // visible list alone is read again, the appointments on TabMarcados and otherwise the
            // attendances, and a list not yet open stays closed.
            const db::Bookmark marca = lista->bookmark();
            lista->close();
            lista->open();
            lista->gotoBookmark(marca);
        });
    });
}

// ---------------------------------------------------------------- keys

void TCad_CPSMed::ligaAtalhos()
{
    const auto acao = [this](const char* nome, const QKeySequence& atalho, void (TCad_CPSMed::*fn)()) {
        auto* a = new QAction(this);
        a->setObjectName(QLatin1String(nome));
        a->setShortcut(atalho);
        // The window's own key handling runs them (see eventFilter), so the
        // main menu's shortcuts of the same keys do not make them ambiguous.
        a->setShortcutContext(Qt::WidgetShortcut);
        connect(a, &QAction::triggered, this, ui::guarded([this, fn] { (this->*fn)(); }));
        return a;
    };
    // Ctrl+D, Ctrl+F and Ctrl+A act on the appointment list and Ctrl+S outside the lists' page;
    // eventFilter decides this before it triggers the action.
    Action1 = acao("Action1", QKeySequence(Qt::CTRL | Qt::Key_D), &TCad_CPSMed::Action1Execute);
    Action2 = acao("Action2", QKeySequence(Qt::CTRL | Qt::Key_F), &TCad_CPSMed::Action2Execute);
    Action3 = acao("Action3", QKeySequence(Qt::CTRL | Qt::Key_S), &TCad_CPSMed::Action3Execute);
    Action4 = acao("Action4", QKeySequence(Qt::CTRL | Qt::Key_A), &TCad_CPSMed::Action4Execute);
    // Installed on the application, the filter sees the events of all its objects, so eventFilter
    // has to check that a key belongs to this window.
    qApp->installEventFilter(this);
}

// A shortcut arrives twice. Qt first sends ShortcutOverride, and accepting it makes Qt deliver the
// key as a normal KeyPress instead of firing a menu shortcut; that KeyPress then does the work
// here. Keys that are not taken, and the focus events handled at the end, continue to the base
// class.
bool TCad_CPSMed::eventFilter(QObject* o, QEvent* e)
{
    const QEvent::Type tipo = e->type();
    if ((tipo == QEvent::KeyPress || tipo == QEvent::ShortcutOverride) && o->isWidgetType() && isVisible() &&
        (o == this || isAncestorOf(static_cast<QWidget*>(o)))) {
        auto* k = static_cast<QKeyEvent*>(e);
        const QKeySequence tecla(k->keyCombination());
        // Taking the selected appointment belongs to the lists' page, the
        // search of the patient's attendances to the attendance's: on the
        // record's texts Ctrl+A stays the editor's "select all" and never
        // concludes another patient's attendance. A key typed into a text
        // field (the lists' searches too) belongs to that field, also when
        // the field leaves it to its parents, and the appointment taken must
        // be the one the user sees selected.
        const auto texto = [](QObject* w) {
            return qobject_cast<QLineEdit*>(w) || qobject_cast<QTextEdit*>(w) || qobject_cast<QPlainTextEdit*>(w) ||
                   qobject_cast<QAbstractSpinBox*>(w) || (qobject_cast<QComboBox*>(w) && static_cast<QComboBox*>(w)->isEditable());
        };
        // Both the receiver and the focused widget are tested, because a key the text field
        // ignores is sent on to a parent that is no text field.
        const bool emTexto = texto(o) || texto(QApplication::focusWidget());
        const bool naLista = m_ui->PageControl5->currentWidget() == m_ui->TabSheet11;
        const bool tomaMarcado = naLista && m_ui->PageControl2->currentWidget() == m_ui->TabMarcados && !emTexto;
        QAction* acao = nullptr;
        for (QAction* a : {Action1, Action2, Action4})
            if (tomaMarcado && a && a->shortcut() == tecla) acao = a;
        if (!naLista && Action3 && Action3->shortcut() == tecla) acao = Action3;
        QWidget* pagina = nullptr;
        if (k->modifiers() == Qt::NoModifier) {
            if (k->key() == Qt::Key_F5) pagina = m_ui->TabSheet3;
            else if (k->key() == Qt::Key_F7) {
                // Both pages carry F7: with both shown, F7 goes from one to the other.
                const bool emergencia = m_ui->PageControl1->isTabVisible(m_ui->PageControl1->indexOf(m_ui->Tela3));
                const bool evolucao = m_ui->PageControl1->isTabVisible(m_ui->PageControl1->indexOf(m_ui->TabEvolucao));
                // With both tabs shown, F7 on Tela3 goes to TabEvolucao and from elsewhere to
                // Tela3. With just one shown, it goes to that one. With neither, TabEvolucao is
                // chosen, but the visibility test below then keeps it from opening.
                pagina = emergencia && !(evolucao && m_ui->PageControl1->currentWidget() == m_ui->Tela3) ? m_ui->Tela3 : m_ui->TabEvolucao;
            }
            else if (k->key() == Qt::Key_F8) pagina = m_ui->TabExames;
        }
        // F1 is taken only in the two complaint fields; elsewhere it keeps its usual meaning.
        const bool f1 = k->key() == Qt::Key_F1 && k->modifiers() == Qt::NoModifier &&
                        (o == m_ui->QueixadoPaciente || o == m_ui->QueixaK);
        if (acao || pagina || f1) {
            // The window takes these keys before any control or menu does.
            if (tipo == QEvent::ShortcutOverride) {
                // Only the claim is made at this point; acting here as well would run the command
                // twice for one key.
                e->accept();
                return true;
            }
            if (acao) acao->trigger();
            else if (f1) ui::runGuarded([this] { QueixadoPacienteF1(); });
            else if (m_ui->PageControl1->isTabVisible(m_ui->PageControl1->indexOf(pagina)))
                ui::runGuarded([this, pagina] { mostraPagina(pagina); });
            // The key is consumed even when its page is hidden, so it does not reach a menu with
            // the same shortcut.
            return true;
        }
        if (tipo == QEvent::KeyPress && k->key() == Qt::Key_ScrollLock) {
            ui::runGuarded([this] { FormKeyUp(); });
            return true;
        }
        // Enter on the appointment list does the same as a double click on it.
        if (tipo == QEvent::KeyPress && o == m_ui->DBGrid1 && (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter)) {
            ui::runGuarded([this] { AtendeMarcacao(); });
            return true;
        }
    }
    if (tipo == QEvent::FocusIn && (o == m_ui->QueixadoPaciente || o == m_ui->QueixaK))
        ui::runGuarded([this] { QueixadoPacienteEnter(); });
    if (tipo == QEvent::FocusOut) {
        if (o == m_ui->DBMemo1) {
            // The text is committed to its field before the exit handler runs, so that the handler
            // finds the field up to date.
            m_ui->DBMemo1->commit();
            ui::runGuarded([this] { DBMemo1Exit(); });
        } else if (o == m_ui->DBMemo25) {
            m_ui->DBMemo25->commit();
            ui::runGuarded([this] { DBMemo25Exit(); });
        }
    }
    return QWidget::eventFilter(o, e);
}

// Runs on every show, so a subwindow that was restored to a smaller size is maximised again. The
// zero timer lets the present show event finish first, and with the subwindow as its context the
// call is dropped if that window is gone by then.
void TCad_CPSMed::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    // A child of the main window works maximised, its lists and texts at full size.
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()); sub && !sub->isMaximized())
        QTimer::singleShot(0, sub, &QWidget::showMaximized);
}

// ---------------------------------------------------------------- helpers

QString TCad_CPSMed::medicoPagina(const char* campo) const
{
    db::Query* pm = DadosProfissionais()->PesquisaMed;
    // This call also moves PesquisaMed to the page's professional, so it must come before the
    // field is read. Without a professional the result is empty.
    if (codigoMedicoPagina() == 0) return {};
    return regra::txAberto(pm, campo).trimmed();
}

// Although const, this may move the shared PesquisaMed to the typed code. The code is returned
// only when the current row really carries it; an empty text, "abc", "0" or an unlisted code gives
// 0, which callers take as no professional.
int TCad_CPSMed::codigoMedicoPagina() const
{
    bool ok = false;
    const int codigo = m_ui->w_Codigo->text().trimmed().toInt(&ok);
    if (!ok || codigo == 0) return 0;
    db::Query* pm = DadosProfissionais()->PesquisaMed;
    if (!pm->active() || regra::inteiro(pm, "A_MEDICOS") != codigo) pm->locate(QStringLiteral("A_MEDICOS"), {codigo});
    return regra::inteiro(pm, "A_MEDICOS") == codigo ? codigo : 0;
}

void TCad_CPSMed::posicionaMedicoLogado()
{
    // A user who is no professional writes the record of the professional
    // whose lists the page shows.
    int medico = Dados()->medicoatualsistema.trimmed().toInt();
    if (medico == 0) medico = codigoMedicoPagina();
    // Medicos is a separate query from PesquisaMed and has to be positioned by itself. When
    // neither source gives a code, it stays on the row it was on.
    if (!Medicos->active()) Medicos->open();
    if (medico != 0 && regra::inteiro(Medicos, "A_MEDICOS") != medico) Medicos->locate(QStringLiteral("A_MEDICOS"), {medico});
}

void TCad_CPSMed::fixaAtendimento(double codigo)
{
    db::DataSet* c = DadosAtendimento()->CPS1;
    // An attendance that is already current is left alone, so text being typed into it is not
    // disturbed.
    if (c->active() && !c->isEmpty() && regra::num(c, "CODIGOCPS") == codigo) return;
    c->checkBrowseMode();
    // The conversion to a whole number matters: QString::number on the double 1234567 would give
    // "1.23457e+06", while this gives "1234567".
    Dados()->FixaCPS(QString::number(qlonglong(codigo)));
}

void TCad_CPSMed::registraInicio(double codigo)
{
    // One statement, so that the first take's moment stays whatever another
    // workstation does meanwhile.
    db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
    // COALESCE fills only what is null. A first take at 09:10 is stored, and a second at 11:00
    // leaves 09:10 in place. ESTADO goes from null to 3, "Em atendimento", while a concluded 4 or
    // a paused 6 stays as it is.
    q.setSql(QStringLiteral("UPDATE CPS1 SET DATAHORAMED1 = COALESCE(DATAHORAMED1, :AGORA), ESTADO = COALESCE(ESTADO, 3) "
                            "WHERE CODIGOCPS = :CODIGOCPS"));
    q.setParam(QStringLiteral("AGORA"), QDateTime::currentDateTime());
    q.setParam(QStringLiteral("CODIGOCPS"), qlonglong(codigo));
    q.execSQL();
    SGBD()->TransFatura->commitRetaining();
    db::DataSet* c = DadosAtendimento()->CPS1;
    // The update bypassed the dataset, so the row is read again, but only if it is this attendance
    // and is not being edited; a refresh during an edit would endanger the typed text.
    if (c->active() && !c->isEmpty() && regra::num(c, "CODIGOCPS") == codigo && c->state() == db::State::Browse) c->refresh();
}

// Copies what stands in the editors of one data source into its fields, without posting. It has to
// run before the post, or text still held by an editor would be missing from the saved record.
// Editors bound to other sources are not touched.
void TCad_CPSMed::gravaEditores(db::DataSource* fonte)
{
    for (ui::DBRichEdit* e : findChildren<ui::DBRichEdit*>())
        if (e->dataSource() == fonte) e->commit();
    for (ui::DBEdit* e : findChildren<ui::DBEdit*>())
        if (e->dataSource() == fonte) e->commit();
}

void TCad_CPSMed::mostraPagina(QWidget* pagina)
{
    // The outer page is brought forward even when no inner page is asked for. Setting a page that
    // is already current sends no change signal, hence the direct call to mostraConteudo below.
    m_ui->PageControl5->setCurrentWidget(m_ui->TabSheet12);
    if (!pagina) return;
    // A page already in front is shown again: its content follows the attendance taken.
    if (m_ui->PageControl1->currentWidget() == pagina) mostraConteudo(pagina);
    else m_ui->PageControl1->setCurrentWidget(pagina);
}

void TCad_CPSMed::mostraCabecalho()
{
    db::DataSet* c = DadosAtendimento()->CPS1;
    if (!c->active() || c->isEmpty()) {
        m_ui->LabelPaciente->clear();
        m_ui->LabelAtendimento->clear();
        m_ui->LabelStatus->clear();
        return;
    }
    m_ui->LabelPaciente->setText(regra::tx(c, "A_NOME"));
    m_ui->LabelAtendimento->setText(QStringLiteral("Atendimento: ") + regra::tx(c, "CODIGOCPS"));
    m_ui->LabelStatus->setText(cadCpsMedEstado(regra::tx(c, "ESTADO")));
    m_ui->LabelMedico->setText(QStringLiteral("Profissional: ") + regra::tx(c, "NOMEMEDICO"));
    // The insurer's name is looked up by its code, so the query is opened the first time the
    // header needs it.
    db::Query* convenio = DadosConvenios()->Convenio;
    if (!convenio->active()) convenio->open();
    m_ui->LabelConvenio->setText(
        QStringLiteral("Convênio: ") +
        convenio->lookup(QStringLiteral("CONVENIO"), {regra::inteiro(c, "CONVENIO")}, QStringLiteral("A_NOME")).toString());
}

void TCad_CPSMed::idade()
{
    db::DataSet* c = DadosAtendimento()->CPS1;
    // The age is taken at the attendance's date, so an old attendance shows the age the patient
    // had then. A missing date clears the field instead of showing a wrong number.
    const QDate nasc = regra::data(c, "NASC").date();
    const QDate em = regra::data(c, "A_DATAFAT").date();
    if (!nasc.isValid() || !em.isValid()) {
        m_ui->w_IdadeCompleta->clear();
        return;
    }
    if (xidadecompleta == QLatin1String("S"))
        m_ui->w_IdadeCompleta->setText(core::IdadeExtenso(nasc, em));
    else
        m_ui->w_IdadeCompleta->setText(QString::number(core::CalculaIdade(nasc, em)) + QStringLiteral(" anos"));
}

void TCad_CPSMed::mostra(const report::Document& doc, bool direto)
{
    // The hook, when set, takes over both the preview and direct printing, and is told through
    // direto which one was asked for.
    if (mostraImpressao) {
        mostraImpressao(doc, direto);
        return;
    }
    if (direto) {
        QString erro;
        if (!report::print(doc, report::PrintOptions{}, &erro)) ui::error(QStringLiteral("Não foi possível imprimir.\r") + erro);
        return;
    }
    report::preview(doc, this);
}

// ---------------------------------------------------------------- lists

void TCad_CPSMed::w_DataClick()
{
    // The call timer is stopped while the lists are reloaded or the message is open, and is
    // started again on both ways out only if it was running before.
    const bool chamada = TimerChamada->isActive();
    TimerChamada->stop();
    const int medico = codigoMedicoPagina();
    if (medico == 0) {
        ui::information(QStringLiteral("Para prosseguir é necessário\rprimeiro selecionar um Profissional"));
        if (chamada) TimerChamada->start();
        return;
    }
    const QDate dia = m_ui->w_Data->selectedDate();
    db::DataSet* m = DadosAgenda()->Marcacao;
    // Marcacao is shared and may have an edit pending, so that is settled before the dataset is
    // closed.
    m->checkBrowseMode();
    m->close();
    m->setSqlLine(4, QStringLiteral("WHERE M.A_MEDICOS = :MEDICO AND M.DATA = :DATA"));
    m->setSqlLine(5, QStringLiteral("ORDER BY M.DATA, M.HORA"));
    m->setSqlLine(6, QStringLiteral("ASC"));
    m->setParam(QStringLiteral("MEDICO"), medico);
    m->setParam(QStringLiteral("DATA"), dia);
    m->open();
    MontaListaAtendidos();
    if (chamada) TimerChamada->start();
}

void TCad_CPSMed::MontaListaAtendidos()
{
    ListaPaciente->close();
    // Both branches write the whole WHERE line, so neither depends on what was there before. The
    // queue takes CODIGOPLA 2 alone, the professional's own list takes the values below 3. A null
    // ESTADO needs its own test, since comparing null with 4 is never true in SQL and would hide
    // attendances not yet begun.
    if (xClassificacaoRisco == QLatin1String("S")) {
        // The risk-classification queue: the day's emergencies of any professional.
        ListaPaciente->setSqlLine(4, QStringLiteral("WHERE CAST(C1.A_DATAFAT AS DATE) = :DATA AND C1.CODIGOPLA = 2 "
                                                    "AND (C1.ESTADO IS NULL OR C1.ESTADO <> 4)"));
    } else {
        ListaPaciente->setSqlLine(4, QStringLiteral("WHERE C1.MEDRESP = :MEDRESP AND CAST(C1.A_DATAFAT AS DATE) = :DATA "
                                                    "AND C1.CODIGOPLA < 3"));
        // Set in this branch alone, because the queue's statement has no MEDRESP parameter.
        ListaPaciente->setParam(QStringLiteral("MEDRESP"), codigoMedicoPagina());
    }
    ListaPaciente->setParam(QStringLiteral("DATA"), m_ui->w_Data->selectedDate());
    ListaPaciente->open();
}

void TCad_CPSMed::CarregaUltimosAtendimentos()
{
    db::DataSet* c = DadosAtendimento()->CPS1;
    m_ui->w_ObsTotal->clear();
    if (!c->active() || c->isEmpty()) return;
    // The filter needs the patient and the current attendance, which is excluded from its own
    // history; it is set before the query opens.
    filtraAtendAnterior(regra::inteiro(c, "CODIGOPAC"), regra::inteiro(c, "CODIGOCPS"));
    AtendAnterior->open();
    QTextCursor cursor(m_ui->w_ObsTotal->document());
    QTextCharFormat negrito;
    negrito.setFontWeight(QFont::Bold);
    // Each pair is a column and its caption, in the order in which they appear in the text.
    const char* const textos[][2] = {{"ATENDIMENTO", "Queixas"}, {"EXAME", "Exame Físico"}, {"DIAGNOSTICO", "Conclusão"},
                                     {"TRATAMENTO", "Tratamento"}, {"RESULTADO", "Resultados"}};
    for (AtendAnterior->first(); !AtendAnterior->eof(); AtendAnterior->next()) {
        cursor.insertText(regra::data(AtendAnterior, "A_DATAFAT").toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral(" - ") +
                              regra::tx(AtendAnterior, "DESCRICAO") + QStringLiteral(" - ") + regra::tx(AtendAnterior, "MEDICO") +
                              QStringLiteral(" (") + regra::tx(AtendAnterior, "CODIGOCPS") + QStringLiteral(")\n"),
                          negrito);
        for (const auto& t : textos) {
            // The test is made on the plain text, so a field that holds only RTF formatting counts
            // as empty and gets no caption.
            const QString texto = text::plainTextOf(regra::tx(AtendAnterior, t[0])).trimmed();
            if (texto.isEmpty()) continue;
            cursor.insertText(QString::fromUtf8(t[1]) + QStringLiteral(": "), negrito);
            cursor.insertText(texto + QLatin1Char('\n'), QTextCharFormat());
        }
        cursor.insertText(QStringLiteral("\n"), QTextCharFormat());
    }
    if (AtendAnterior->isEmpty()) cursor.insertText(QStringLiteral("Nenhum atendimento anterior deste paciente."));
    // The list beside the text stays on the attendances just read.
    AtendAnterior->first();
    // Scrolls to the beginning, where the newest attendance stands.
    m_ui->w_ObsTotal->moveCursor(QTextCursor::Start);
}

// ---------------------------------------------------------------- pages

void TCad_CPSMed::PageControl1Change()
{
    QWidget* atual = m_ui->PageControl1->currentWidget();
    // The new page is recorded before the handlers run, so a further page change made by one of
    // them compares with the right page. The old page's leave work comes before the new content is
    // loaded, because both can use the same datasets.
    QWidget* anterior = std::exchange(m_paginaAnterior, atual);
    if (anterior == atual) return;
    if (anterior == m_ui->TabSheet3 || anterior == m_ui->TabEvolucao) TabSheet3Hide();
    if (anterior == m_ui->Tela3) Tela3Exit();
    mostraConteudo(atual);
}

// Called on a page change and also directly by mostraPagina, so it must bear being run again for a
// page already shown. The exams and the consumption are closed and opened again each time, because
// rows still open could belong to the attendance shown before.
void TCad_CPSMed::mostraConteudo(QWidget* atual)
{
    if (atual == m_ui->TabSheet3) TabSheet3Show();
    else if (atual == m_ui->TabEvolucao) {
        TabEvolucaoEnter();
        TabSheet3Show();
    } else if (atual == m_ui->Tela2) Tela2Show();
    else if (atual == m_ui->Tela3) Tela3Show();
    else if (atual == m_ui->TabExames) {
        if (DadosConta()->CPS6->active()) DadosConta()->CPS6->close();
        DadosConta()->CPS6->open();
        mostraExamesDigitais();
    } else if (atual == m_ui->TabConsumo) {
        if (DadosConta()->CPS2->active()) DadosConta()->CPS2->close();
        DadosConta()->CPS2->open();
    }
}

void TCad_CPSMed::TabSheet3Show()
{
    TDados& d = *Dados();
    db::DataSet* c = DadosAtendimento()->CPS1;
    if (!c->active() || c->isEmpty()) return;
    d.FixaPaciente(regra::tx(c, "CODIGOPAC"));
    // Any non-blank MOSTRAANAMNESE lets the anamnesis open, since the value itself is not
    // compared. Without it, Duzedized must be "S".
    if (medicoPagina("MOSTRAANAMNESE").isEmpty() && xDuzedized != QLatin1String("S")) return;
    posicionaMedicoLogado();
    // Passing false means that merely looking at the page creates no row; a patient without one
    // gets no standard text here either.
    abreCPSAMEV(regra::inteiro(c, "CODIGOPAC"), false);
    // The professional's standard anamnesis starts an empty anamnesis of his own.
    const int medico = regra::inteiro(Medicos, "A_MEDICOS");
    // The standard text comes from PesquisaMed, but the row belongs to the professional in
    // Medicos, so both must be the same person. An anamnesis with formatting and no words counts
    // as empty and is filled.
    if (medico != 0 && medico == codigoMedicoPagina() && !CPSAMEV->isEmpty() &&
        text::plainTextOf(regra::tx(CPSAMEV, "ANAMENESE")).trimmed().isEmpty()) {
        const QString padrao = medicoPagina("ANAMNESE");
        if (!text::plainTextOf(padrao).trimmed().isEmpty()) {
            // Edit is called only from Browse, since the dataset may already be in an edit, which
            // is then used as it is.
            if (CPSAMEV->state() == db::State::Browse) CPSAMEV->edit();
            regra::poe(CPSAMEV, "ANAMENESE", padrao);
            CPSAMEV->post();
        }
    }
    m_ui->w_ProfissionalAMEV->setText(regra::tx(Medicos, "A_NOME"));
}

void TCad_CPSMed::abreCPSAMEV(int codigoPac, bool garanteLinha)
{
    const int medico = regra::inteiro(Medicos, "A_MEDICOS");
    // The rows are read again only when the patient or the professional changes, so returning to
    // the page keeps an edit in progress. The two members remember whose rows are open and are set
    // after the open has succeeded.
    if (!CPSAMEV->active() || m_amevPaciente != codigoPac || m_amevMedico != medico) {
        CPSAMEV->close();
        CPSAMEV->setParam(QStringLiteral("CODIGOPAC"), codigoPac);
        CPSAMEV->setParam(QStringLiteral("MEDICO"), medico);
        CPSAMEV->open();
        m_amevPaciente = codigoPac;
        m_amevMedico = medico;
    }
    // The new row is posted at once, so it already has its NUMERO when the caller begins to write
    // in it.
    if (garanteLinha && CPSAMEV->isEmpty()) {
        CPSAMEV->append();
        if (CPSAMEV->state() == db::State::Insert) CPSAMEV->post();
    }
    XCPSAMEVStateChange();
}

void TCad_CPSMed::Tela2Show()
{
    CarregaUltimosAtendimentos();
}

void TCad_CPSMed::Tela3Show()
{
    especialidadesTela3Show();
    // Unless the professional writes on the whole page, the page is his
    // attendance alone: no conclusion editor, no running evolution.
    if (medicoPagina("BRANCO") != QLatin1String("S")) {
        // An empty BRANCO, or no professional chosen, also leads here.
        m_ui->GroupConclusao->hide();
        m_ui->AbasAtendimento->setTabVisible(m_ui->AbasAtendimento->indexOf(m_ui->TabConclusao), false);
        m_ui->PanelTituloEmergencia->setText(QStringLiteral("Atendimento Profissional"));
        m_ui->PageControl1->setTabVisible(m_ui->PageControl1->indexOf(m_ui->TabEvolucao), false);
    } else {
        // Sets again each of the four things that the other branch changes, so switching to a
        // professional with BRANCO "S" brings the hidden parts back.
        m_ui->GroupConclusao->show();
        m_ui->AbasAtendimento->setTabVisible(m_ui->AbasAtendimento->indexOf(m_ui->TabConclusao), true);
        m_ui->PanelTituloEmergencia->setText(QStringLiteral("Atendimento de Emergência"));
        m_ui->PageControl1->setTabVisible(m_ui->PageControl1->indexOf(m_ui->TabEvolucao), true);
    }
}

void TCad_CPSMed::AbasAtendimentoChange()
{
    db::DataSet* obs = DadosAtendimento()->ATENDIMENTOOBS;
    if (m_ui->AbasAtendimento->currentWidget() == m_ui->TabObservacoes) {
        if (!obs->active()) obs->open();
    } else if (obs->active()) {
        // The typed text goes to its field, then the pending edit is settled, and only then is the
        // dataset closed; closing earlier could lose the last observation.
        m_ui->DBMemo25->commit();
        obs->checkBrowseMode();
        obs->close();
    }
}

// ---------------------------------------------------------------- save and conclude

void TCad_CPSMed::ActGravarExecute()
{
    // For the attendance, the anamnesis and the observations alike, the editors are committed
    // before the post, so the text still in a control is saved with the record. A dataset that is
    // not being edited is not posted.
    gravaEditores(DataSource);
    if (DadosAtendimento()->CPS1->state() == db::State::Edit || DadosAtendimento()->CPS1->state() == db::State::Insert) DadosAtendimento()->CPS1->post();
    if (CPSAMEV->state() == db::State::Edit || CPSAMEV->state() == db::State::Insert) {
        gravaEditores(xCPSAMEV);
        CPSAMEV->post();
    }
    // An inactive dataset is not in Browse either, so active has to be tested first.
    if (DadosAtendimento()->ATENDIMENTOOBS->active() && DadosAtendimento()->ATENDIMENTOOBS->state() != db::State::Browse) {
        gravaEditores(xObservacoes);
        DadosAtendimento()->ATENDIMENTOOBS->post();
    }
    if (RegistroPaciente->active() && RegistroPaciente->state() != db::State::Browse) RegistroPaciente->post();
    especialidadesGrava();
}

void TCad_CPSMed::BotaoConcluirAtendimentoClick()
{
    db::DataSet* c = DadosAtendimento()->CPS1;
    if (!c->active() || c->isEmpty()) return;
    // Everything typed so far is saved before the conclusion begins, so refusing the question
    // below does not cost the user the text.
    ActGravarExecute();
    if (c->state() == db::State::Browse) c->edit();
    // State 4 is the one shown as "Concluído", and it takes the attendance off the
    // risk-classification queue.
    regra::poe(c, "ESTADO", 4);
    // Conduct and discharge destination where the installation asks for them; not confirmed, no conclusion.
    if (!TConclusaoAtendimento::PerguntaNaConclusao(this)) return;
    c->post();
    // Zero means that this attendance was not taken from an appointment, so there is no status to
    // change.
    if (NumeroMarcacaoAtendida != 0) {
        db::DataSet* m = DadosAgenda()->Marcacao;
        m->close();
        m->setSqlLine(4, QStringLiteral("WHERE M.NUMERO = :NUMERO"));
        m->setParam(QStringLiteral("NUMERO"), NumeroMarcacaoAtendida);
        m->open();
        if (m->isEmpty()) {
            ui::warning(QStringLiteral("Marcacao não Encontrado"));
        } else if (regra::inteiro(m, "STATUS") != 4) {
            // Status 4 is "Já atendido"; an appointment that already has it is not written again.
            m->edit();
            regra::poe(m, "STATUS", 4);
            m->post();
        }
        // Cleared so that the next conclusion does not mark this same appointment.
        NumeroMarcacaoAtendida = 0;
    }
    // Without a professional the reload would only show its message, so it is skipped; the lists'
    // page is shown either way.
    if (codigoMedicoPagina() != 0) w_DataClick();
    m_ui->PageControl5->setCurrentWidget(m_ui->TabSheet11);
}

void TCad_CPSMed::SpeedButton4Click()
{
    db::DataSet* c = DadosAtendimento()->CPS1;
    if (!c->active() || c->isEmpty()) return;
    TConsultaAPac* consulta = ConsultaAPac();
    // "0" marks that nothing was chosen. It is reset before each search, because the test after
    // the dialog takes another value as a choice.
    consulta->Resultado->setText(QStringLiteral("0"));
    consulta->w_Busca->setText(regra::tx(c, "NOMEREAL"));
    consulta->w_Tempo = 10;
    consulta->w_Stado = true;
    // Called directly once the patient's name and the flags are set, without waiting for the timer
    // to call it.
    consulta->Timer1Timer();
    const int r = mostraConsultaAPac ? mostraConsultaAPac(*consulta) : consulta->exec();
    // A choice counts whether the dialog was accepted or closed after setting Resultado. The
    // attendance is changed only for a code above 0, so a patient chosen without an attendance
    // leaves the current one in place.
    if (r == QDialog::Accepted || consulta->Resultado->text() != QLatin1String("0"))
        if (const double codigo = consulta->CodigoCPSno(); codigo > 0) fixaAtendimento(codigo);
}
