/*
 * Keeps the physiotherapy sessions of an attendance, shows one modality's agenda for a day and
 * prints two reports. The session list follows a master source given from outside, and its saves
 * and deletes are committed at once and then reloaded. Showing the page opens the modalities
 * before the sessions, since the session rows take their modality name from them; leaving it posts
 * what is pending and closes all three queries. Repeating sessions works directly in the table
 * with INSERT from SELECT, outside the dataset, and therefore commits and reloads by itself.
 */
#include "physician_record/PaginaFisioterapia.h"

#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QStringList>
#include <QtCore/QVariant>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDateEdit>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <algorithm>
#include <optional>

#include "clinical_documents/ReceitaComum.h"
#include "data/CamposRegra.h"
#include "data/U_SGBD.h"
#include "physician_record/FichasEspecialidade.h"
#include "physician_record/RegrasEspecialidades.h"
#include "platform/db/DataSet.h"
#include "platform/db/DataSource.h"
#include "platform/db/Error.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/db/Database.h"
#include "platform/report/Document.h"
#include "platform/ui/DBControls.h"
#include "platform/ui/ErrorHandler.h"
#include "platform/ui/Messages.h"
#include "ui_PaginaFisioterapia.h"

namespace {

// Both the INSERT and the UPDATE of the dataset are built from this list. The key INDICE is left
// out because it is added to the INSERT by hand and is not changed by an UPDATE.
const char* const paginaFisioColunas[] = {"DATA", "HORAENTRADA", "HORASAIDA", "MODALIDADE", "CODIGOCPS", "INTENSIDADE", "STATUS", "CRITICA"};

// The key chosen in a modality combo (0: none).
int paginaFisioChave(const QComboBox* c)
{
    // The key travels as the item's data, so the text and position of an entry can change freely.
    return c->currentIndex() >= 0 ? c->currentData().toInt() : 0;
}

// Copies one session (or every session of the attendance up to it) shifted by `dias`.
void paginaFisioCopia(db::Database* banco, db::Transaction* tr, int indice, double cps, bool todas, int dias)
{
    // With `todas`, the limit on INDICE keeps later rounds from copying earlier copies, as long as
    // the trigger gives rising keys. From sessions 10 and 12 with limit 12, the first round adds
    // 13 and 14, and the second again copies just 10 and 12.
    db::Query ins(banco, tr);
    // The key is left out: the table's trigger gives each copy its own.
    ins.setSql(QStringList{QStringLiteral("INSERT INTO CPSFISIO (CODIGOCPS, CRITICA, DATA, DATA2, HORAENTRADA, HORASAIDA, INTENSIDADE, MODALIDADE, STATUS)"),
                           QStringLiteral("SELECT CODIGOCPS, CRITICA, DATA + CAST(:DIAS AS INTEGER), DATA2, HORAENTRADA, HORASAIDA, INTENSIDADE, MODALIDADE, STATUS"),
                           todas ? QStringLiteral("FROM CPSFISIO WHERE INDICE <= :INDICE AND CODIGOCPS = :CODIGOCPS")
                                 : QStringLiteral("FROM CPSFISIO WHERE INDICE = :INDICE")});
    ins.setParam(QStringLiteral("DIAS"), dias);
    ins.setParam(QStringLiteral("INDICE"), indice);
    // Bound just for the variant whose text contains it; the single-session SELECT has no such
    // parameter.
    if (todas) ins.setParam(QStringLiteral("CODIGOCPS"), cps);
    ins.execSQL();
}

}  // namespace

TPaginaFisioterapia::TPaginaFisioterapia(QWidget* parent) : QWidget(parent), m_ui(std::make_unique<Ui::TPaginaFisioterapia>())
{
    m_ui->setupUi(this);
    // The data module is dereferenced without a test, so it must exist before this page is
    // created.
    TSGBD& s = *SGBD();
    Modalidade = new db::Query(s.Fatura, s.TransFatura, this);
    // enchaModalidades() reads these columns by position: 0 is the key, 1 the name, 2 the limit.
    // Changing their order here means changing it there.
    Modalidade->setSql(QStringList{QStringLiteral("select indice, nome, limite from modalidade"), QStringLiteral("order by nome")});
    AgendaFisio = new db::Query(s.Fatura, s.TransFatura, this);
    AgendaFisio->setSql(QStringList{QStringLiteral("select cpsfisio.HORAENTRADA, cpsfisio.HORASAIDA, cpsfisio.INTENSIDADE, paciente.a_nome from cpsfisio"),
                                    QStringLiteral("inner join cps1 on cps1.codigocps = cpsfisio.codigocps"),
                                    QStringLiteral("inner join paciente on paciente.codigopac = cps1.codigopac"),
                                    QStringLiteral("where modalidade = :modalidade and cast(data as date) = :data"), QStringLiteral("order by horaentrada")});
    RelMarcacaoFisio = new db::Query(s.Fatura, s.TransFatura, this);
    RelMarcacaoFisio->setSql(QStringList{
        QStringLiteral("select modalidade.nome, cpsfisio.HORAENTRADA, cpsfisio.HORASAIDA, cpsfisio.INTENSIDADE, cpsfisio.data, paciente.codigopac, "
                       "paciente.a_nome, paciente.telefone from cpsfisio"),
        QStringLiteral("inner join cps1 on cps1.codigocps = cpsfisio.codigocps"), QStringLiteral("inner join paciente on paciente.codigopac = cps1.codigopac"),
        QStringLiteral("inner join modalidade on modalidade.indice = cpsfisio.modalidade"),
        QStringLiteral("where cast(data as date) between :inicio and :fim"), QString(), QStringLiteral("order by data, horaentrada")});

    CPSFisio = new db::DataSet(s.Fatura, s.TransFatura, this);
    CPSFisio->setSql(QStringList{QStringLiteral("select * from cpsfisio"), QStringLiteral("where codigocps = :codigocps"),
                                 QStringLiteral("order by data, horaentrada, indice")});
    QStringList nomes{QStringLiteral("INDICE")}, valores{QStringLiteral(":INDICE")}, atribuicoes;
    for (const char* c : paginaFisioColunas) {
        nomes << QString::fromLatin1(c);
        valores << QStringLiteral(":") + QString::fromLatin1(c);
        // arg() replaces both marks, so DATA becomes "DATA = :DATA".
        atribuicoes << QStringLiteral("%1 = :%1").arg(QString::fromLatin1(c));
    }
    CPSFisio->setInsertSql(QStringLiteral("INSERT INTO CPSFISIO (%1) VALUES (%2)").arg(nomes.join(QStringLiteral(", ")), valores.join(QStringLiteral(", "))));
    CPSFisio->setModifySql(QStringLiteral("UPDATE CPSFISIO SET %1 WHERE INDICE = :OLD_INDICE").arg(atribuicoes.join(QStringLiteral(", "))));
    CPSFisio->setDeleteSql(QStringLiteral("DELETE FROM CPSFISIO WHERE INDICE = :OLD_INDICE"));
    CPSFisio->setRefreshSql(QStringLiteral("SELECT * FROM CPSFISIO WHERE INDICE = :INDICE"));
    CPSFisio->keyFields = QStringLiteral("INDICE");
    // The key is drawn from the generator when a new row is posted, so a row that is cancelled
    // before then uses none.
    CPSFisio->generatorField = {QStringLiteral("INDICE"), QStringLiteral("GEN_CPSFISIO"), 1, db::DataSet::GeneratorField::Apply::OnPost};
    db::Field* data = CPSFisio->addField(QStringLiteral("DATA"));
    data->displayLabel = QStringLiteral("Data");
    data->displayFormat = QStringLiteral("dd/MM/yyyy");
    data->editMask = QStringLiteral("!99/99/0000;1;_");
    for (const char* c : {"HORAENTRADA", "HORASAIDA"}) {
        db::Field* f = CPSFisio->addField(QString::fromLatin1(c));
        f->displayLabel = QLatin1String(c) == QLatin1String("HORAENTRADA") ? QStringLiteral("Entrada") : QStringLiteral("Saída");
        regra::soHora(CPSFisio, c);
    }
    db::Field* modalidade = CPSFisio->addField(QStringLiteral("MODALIDADE"));
    modalidade->required = true;
    modalidade->displayLabel = QStringLiteral("Modalidade");
    CPSFisio->addField(QStringLiteral("CODIGOCPS"))->required = true;
    CPSFisio->addField(QStringLiteral("INTENSIDADE"))->displayLabel = QStringLiteral("Intensidade");
    CPSFisio->addCalculatedField(QStringLiteral("NOMEMODALIDADE"), db::FieldType::String, 50);
    // The name is searched in the open Modalidade query, without a database call of its own here.
    // With that query closed or no modality chosen the name is blank, which is why tsFisioShow()
    // opens it first.
    CPSFisio->onCalcFields = [this](db::Query& q) {
        const int m = regra::inteiro(&q, "MODALIDADE");
        QString nome;
        if (m > 0 && Modalidade->active()) nome = Modalidade->lookup(QStringLiteral("INDICE"), {m}, QStringLiteral("NOME")).toString();
        q.fieldByName(QStringLiteral("NOMEMODALIDADE"))->setValue(nome.trimmed());
    };
    CPSFisio->afterInsert = [this](db::DataSet& ds) {
        // CODIGOCPS is required and not shown in the grid, so it is filled here. Without an
        // attendance it stays unset.
        if (atendimento() > 0) regra::poe(&ds, "CODIGOCPS", static_cast<int>(atendimento()));
    };
    // Each save and delete is committed at once; the list stands on its last row.
    const auto depois = [this](db::DataSet&) {
        SGBD()->TransFatura->commitRetaining();
        reabreSessoes();
    };
    CPSFisio->afterPost = depois;
    CPSFisio->afterDelete = depois;
    xCPSFisio = new db::DataSource(CPSFisio, this);
    xAgendaFisio = new db::DataSource(AgendaFisio, this);

    m_ui->DBGridFisio->setDataSource(xCPSFisio);
    m_ui->DBGridFisio->setColumns({{QStringLiteral("DATA"), QStringLiteral("Data"), 90},
                                   {QStringLiteral("HORAENTRADA"), QStringLiteral("Entrada"), 60},
                                   {QStringLiteral("HORASAIDA"), QStringLiteral("Saída"), 60},
                                   {QStringLiteral("MODALIDADE"), QStringLiteral("Modalidade"), 170},
                                   {QStringLiteral("NOMEMODALIDADE"), QStringLiteral("Nome da Modalidade"), 200},
                                   {QStringLiteral("INTENSIDADE"), QStringLiteral("Intensidade"), 120}});
    m_ui->DBGridFisio->setEditable(true);
    m_ui->DBGridAgendaFisio->setDataSource(xAgendaFisio);
    m_ui->DBGridAgendaFisio->setColumns({{QStringLiteral("HORAENTRADA"), QStringLiteral("Entrada"), 60},
                                         {QStringLiteral("HORASAIDA"), QStringLiteral("Saída"), 60},
                                         {QStringLiteral("INTENSIDADE"), QStringLiteral("Intensidade"), 120},
                                         {QStringLiteral("A_NOME"), QStringLiteral("Paciente"), 260}});
    AgendaFisio->addField(QStringLiteral("HORAENTRADA"))->displayFormat = QStringLiteral("hh:mm");
    AgendaFisio->addField(QStringLiteral("HORASAIDA"))->displayFormat = QStringLiteral("hh:mm");
    m_ui->DBLookupComboBox3->setEnabled(false);

    connect(m_ui->w_DataFisio, &QDateEdit::dateChanged, this, ui::guarded([this] { w_ModalidadeClick(); }));
    // Qt emits `activated` for a choice by the user and not for changes made in code, so refilling
    // the combo does not reload the agenda.
    connect(m_ui->w_Modalidade, &QComboBox::activated, this, ui::guarded([this] { w_ModalidadeClick(); }));
    connect(m_ui->CheckBox9, &QCheckBox::toggled, m_ui->DBLookupComboBox3, &QWidget::setEnabled);
    connect(m_ui->SpeedButton39, &QPushButton::clicked, this, ui::guarded([this] { SpeedButton39Click(); }));
    connect(m_ui->SpeedButton40, &QPushButton::clicked, this, ui::guarded([this] { SpeedButton40Click(); }));
    connect(m_ui->SpeedButton42, &QPushButton::clicked, this, ui::guarded([this] { SpeedButton42Click(); }));
    connect(m_ui->BitBtn15, &QPushButton::clicked, this, ui::guarded([this] { BitBtn15Click(); }));
    connect(m_ui->BitBtn16, &QPushButton::clicked, this, ui::guarded([this] { BitBtn16Click(); }));
}

TPaginaFisioterapia::~TPaginaFisioterapia()
{
    // Order matters here. The grids let go of their sources, and the handlers are cleared so that
    // nothing during the teardown can commit or reopen the list. The sources are then deleted
    // before the dataset CPSFisio that one of them points to. The other queries are left to their
    // QObject parent.
    m_ui->DBGridFisio->setDataSource(nullptr);
    m_ui->DBGridAgendaFisio->setDataSource(nullptr);
    CPSFisio->afterPost = nullptr;
    CPSFisio->afterDelete = nullptr;
    delete xCPSFisio;
    delete xAgendaFisio;
    delete CPSFisio;
}

void TPaginaFisioterapia::ligaAtendimento(db::DataSource* fonte)
{
    m_atendimento = fonte;
    // The list is closed before its master changes, so no sessions of the previous attendance
    // remain. It is opened again by tsFisioShow().
    CPSFisio->close();
    CPSFisio->setMasterSource(fonte);
    if (fonte)
        connect(fonte, &QObject::destroyed, this, [this] {
            // The source may be destroyed before this page. Dropping both pointers makes
            // atendimento() return 0 from then on, where it would otherwise read a deleted object.
            m_atendimento = nullptr;
            CPSFisio->setMasterSource(nullptr);
        });
}

double TPaginaFisioterapia::atendimento() const
{
    // No source, no dataset, a closed one and an empty one all give 0, the value that callers take
    // as no attendance.
    db::Query* a = m_atendimento ? m_atendimento->dataSet() : nullptr;
    if (!a || !a->active() || a->isEmpty()) return 0;
    return regra::num(a, "CODIGOCPS");
}

void TPaginaFisioterapia::enchaModalidades()
{
    // The chosen keys are remembered before the combos are cleared, and restored by key because
    // the position may have changed.
    const int escolhida = paginaFisioChave(m_ui->w_Modalidade), doRelatorio = paginaFisioChave(m_ui->DBLookupComboBox3);
    QStringList lista;
    m_ui->w_Modalidade->clear();
    m_ui->DBLookupComboBox3->clear();
    for (Modalidade->first(); !Modalidade->eof(); Modalidade->next()) {
        const int chave = Modalidade->field(0)->asInteger();
        const QString nome = Modalidade->field(1)->asString().trimmed();
        // With key 3, name "RPG" and limit 8, the agenda's combo shows "RPG (8)", the report's
        // combo "RPG" and the grid's list "3 - RPG".
        m_ui->w_Modalidade->addItem(nome + QStringLiteral(" (") + QString::number(Modalidade->field(2)->asInteger()) + u')', chave);
        m_ui->DBLookupComboBox3->addItem(nome, chave);
        lista << QString::number(chave) + QStringLiteral(" - ") + nome;
    }
    // findData gives -1 for a key that no longer exists, and max turns this into the first entry.
    // In an empty combo there is still no selection, so the key reads as 0.
    m_ui->w_Modalidade->setCurrentIndex(std::max(0, m_ui->w_Modalidade->findData(escolhida)));
    m_ui->DBLookupComboBox3->setCurrentIndex(std::max(0, m_ui->DBLookupComboBox3->findData(doRelatorio)));
    ui::GridEditor editor;
    editor.pickList = lista;
    // MODALIDADE must hold the key and not the text of the list, since the name and the limit are
    // looked up by it.
    editor.storeCode = true;
    m_ui->DBGridFisio->setFieldEditor(QStringLiteral("MODALIDADE"), editor);
}

void TPaginaFisioterapia::tsFisioShow()
{
    // A closed session list marks a fresh entry, so the dates go back to today then; a repeated
    // call while it is open leaves the user's dates alone. The signals are blocked because a
    // changed date would load the agenda before the modalities are open.
    if (!CPSFisio->active()) {
        const QDate hoje = QDate::currentDate();
        for (QDateEdit* d : {m_ui->w_DataFisio, m_ui->InicioFisio, m_ui->FimFisio}) {
            const QSignalBlocker b(d);
            d->setDate(hoje);
        }
    }
    // The modalities come first: the combos are filled from them, and the sessions need them for
    // the calculated name. The agenda is last because it uses the modality selected in the combo.
    if (!Modalidade->active()) Modalidade->open();
    enchaModalidades();
    if (!CPSFisio->active()) CPSFisio->open();
    if (!AgendaFisio->active()) w_ModalidadeClick();
}

void TPaginaFisioterapia::tsFisioExit()
{
    // Posting runs afterPost, which commits and reopens the list, so it has to come before the
    // closing. Modalidade closes last because the session rows look up their names in it.
    if (CPSFisio->active() && CPSFisio->state() != db::State::Browse) CPSFisio->post();
    AgendaFisio->close();
    CPSFisio->close();
    Modalidade->close();
}

void TPaginaFisioterapia::w_ModalidadeClick()
{
    AgendaFisio->close();
    // With no modality selected, key 0 is bound and the limit's text is cleared.
    const int m = paginaFisioChave(m_ui->w_Modalidade);
    AgendaFisio->setParam(QStringLiteral("modalidade"), m);
    AgendaFisio->setParam(QStringLiteral("data"), m_ui->w_DataFisio->date());
    AgendaFisio->open();
    QString limite;
    if (m > 0 && Modalidade->active()) limite = Modalidade->lookup(QStringLiteral("INDICE"), {m}, QStringLiteral("LIMITE")).toString();
    m_ui->QtdeMaxFisio->setText(limite);
}

void TPaginaFisioterapia::reabreSessoes()
{
    // The rows are sorted by date, entry time and key, so the list ends up on the latest session
    // and not necessarily on the one just saved.
    CPSFisio->close();
    CPSFisio->open();
    CPSFisio->last();
}

void TPaginaFisioterapia::SpeedButton40Click()
{
    // The commit and the reload follow from afterDelete, so nothing more is done here.
    if (CPSFisio->active() && !CPSFisio->isEmpty()) CPSFisio->remove();
}

void TPaginaFisioterapia::SpeedButton39Click()
{
    repete(false);
}

void TPaginaFisioterapia::SpeedButton42Click()
{
    repete(true);
}

void TPaginaFisioterapia::repete(bool todas)
{
    if (!CPSFisio->active() || CPSFisio->isEmpty()) return;
    // The copies are made in SQL from the stored rows, so values still being typed must be posted
    // first or they would be missing from them.
    if (CPSFisio->state() != db::State::Browse) CPSFisio->post();
    const std::optional<QString> intervalo = ui::inputBox(QStringLiteral("Intervalo de sessões"), QStringLiteral("Intervalo"));
    // Cancelling or leaving a box blank ends quietly. Text that is not a number goes on and gets
    // the warning below.
    if (!intervalo || intervalo->trimmed().isEmpty()) return;
    const std::optional<QString> quantidade = ui::inputBox(QStringLiteral("Quantidade de sessões"), QStringLiteral("Qtde"));
    if (!quantidade || quantidade->trimmed().isEmpty()) return;
    // When all sessions are repeated, the last row gives both the base date and the highest INDICE
    // to copy.
    if (todas) CPSFisio->last();
    const int indice = regra::inteiro(CPSFisio, "INDICE");
    const QDate base = regra::data(CPSFisio, "DATA").date();
    const double cps = regra::num(CPSFisio, "CODIGOCPS");
    db::Database* banco = CPSFisio->database();
    db::Transaction* tr = CPSFisio->transaction();
    try {
        bool ok1 = false, ok2 = false;
        const int n = intervalo->trimmed().toInt(&ok1), q = quantidade->trimmed().toInt(&ok2);
        // Bad input is thrown as a database error so that it shares the warning with a failed
        // copy. "abc" fails the conversion, "0" fails the range test, and a session without a date
        // gives an invalid base.
        if (!ok1 || !ok2 || n <= 0 || q <= 0 || !base.isValid()) throw db::Error(QStringLiteral("dados"));
        db::Query feriado(banco, tr);
        feriado.setSql(QStringLiteral("SELECT COUNT(*) FROM FERIADO WHERE CAST(A_DATA AS DATE) = :DIA"));
        // One query serves all the days tested. It is closed before the next date is bound, and
        // the day counts as a holiday when FERIADO has at least one row for it.
        const auto ehFeriado = [&feriado](const QDate& dia) {
            feriado.close();
            feriado.setParam(QStringLiteral("DIA"), dia);
            feriado.open();
            const bool e = feriado.field(0)->asInteger() > 0;
            feriado.close();
            return e;
        };
        // Every offset is a number of days added to the copied dates, so the gaps between sessions
        // are kept: with `todas`, sessions on the 1st and 3rd and an offset of 7 give the 8th and
        // 10th.
        for (int dias : especialidades::DeslocamentosSessoes(base, n, q, ehFeriado)) paginaFisioCopia(banco, tr, indice, cps, todas, dias);
    } catch (const db::Error&) {
        // The copies made before the failure stay.
        ui::warning(QStringLiteral("Dados inválidos. Impossível copiar"));
    }
    // The copies bypass CPSFisio, so its afterPost does not run for them. The commit and the
    // reload must be done here, also after a failure.
    SGBD()->TransFatura->commitRetaining();
    reabreSessoes();
}

void TPaginaFisioterapia::BitBtn15Click()
{
    if (!CPSFisio->active()) return;
    QList<especialidades::SessaoFisio> sessoes;
    // Reading through the dataset gives the calculated modality name along with the stored
    // columns. The loop moves the list's cursor to the end, and last() then puts it on a real row
    // again.
    for (CPSFisio->first(); !CPSFisio->eof(); CPSFisio->next())
        sessoes << especialidades::SessaoFisio{regra::data(CPSFisio, "DATA"), regra::data(CPSFisio, "HORAENTRADA"), regra::data(CPSFisio, "HORASAIDA"),
                                               regra::tx(CPSFisio, "NOMEMODALIDADE"), regra::tx(CPSFisio, "INTENSIDADE")};
    CPSFisio->last();
    const fichasesp::Atendimento a = fichasesp::leAtendimento(atendimento());
    // The sheet is signed by the attendance's responsible professional.
    const report::Document doc =
        fichasesp::FichaCPSFisio(a, especialidades::LinhasSessoesFisio(sessoes), a.responsavel, receita::assinatura(a.responsavel));
    if (mostraImpressao) mostraImpressao(doc, false);
    else receita::mostra(doc, false);
}

void TPaginaFisioterapia::BitBtn16Click()
{
    RelMarcacaoFisio->close();
    // The sixth line holds the modality's condition only while "Modadlidade" is ticked; its key is bound.
    const bool porModalidade = m_ui->CheckBox9->isChecked();
    // The line is written on every print, empty when the box is not ticked, so a condition from an
    // earlier print does not remain.
    RelMarcacaoFisio->setSqlLine(5, porModalidade ? QStringLiteral(" and modalidade.indice = :modalidade") : QString());
    // Parameters of the previous print are dropped as well, because "modalidade" exists in the
    // text just while its condition does.
    RelMarcacaoFisio->clearParams();
    RelMarcacaoFisio->setParam(QStringLiteral("inicio"), m_ui->InicioFisio->date());
    RelMarcacaoFisio->setParam(QStringLiteral("fim"), m_ui->FimFisio->date());
    if (porModalidade) RelMarcacaoFisio->setParam(QStringLiteral("modalidade"), paginaFisioChave(m_ui->DBLookupComboBox3));
    RelMarcacaoFisio->open();
    // A period without sessions prints nothing.
    if (RelMarcacaoFisio->isEmpty()) {
        RelMarcacaoFisio->close();
        return;
    }
    // The document is built while the query is still open, because it takes its rows from there.
    const report::Document doc = fichasesp::RelMarcacaoFisio(RelMarcacaoFisio, m_ui->InicioFisio->date(), m_ui->FimFisio->date());
    RelMarcacaoFisio->close();
    if (mostraImpressao) mostraImpressao(doc, false);
    else receita::mostra(doc, false);
}
