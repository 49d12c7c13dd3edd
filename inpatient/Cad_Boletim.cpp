/*
 * Keeps physicians' bulletins on inpatients and prints them one at a time. The window's
 * constructor builds an editable dataset over BOLETIM, whose field rules look up the attendance
 * and the physician, and hands it to the base window with montaRegistro. A separate query feeds
 * the search tab, where a double click moves the main record to the chosen NUMERO. Changes of
 * record or field lead to mostraPaciente, which shows the patient's name, photo and hint. The
 * print has its own query and reads the bulletin back from the database by number, not from the
 * fields on screen.
 */
#include "inpatient/Cad_Boletim.h"

#include <QtCore/QDateTime>
#include <QtCore/QStringList>
#include <QtGui/QKeyEvent>
#include <QtGui/QPixmap>
#include <QtGui/QTextDocument>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabWidget>

#include "clinical_documents/ReceitaComum.h"
#include "core/Datas.h"
#include "data/CamposRegra.h"
#include "data/DadosUsuarios.h"
#include "data/Navegacao.h"
#include "data/Parametros.h"
#include "data/U_SGBD.h"
#include "data/UtilJanelas.h"
#include "inpatient/OcupLeito.h"
#include "inpatient/RodapeInternacao.h"
#include "platform/db/DataSet.h"
#include "platform/db/DataSource.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/report/Band.h"
#include "platform/report/Document.h"
#include "platform/report/Item.h"
#include "platform/report/Report.h"
#include "platform/ui/DBControls.h"
#include "platform/ui/DialogoProprio.h"
#include "platform/ui/ErrorHandler.h"
#include "platform/ui/Messages.h"
#include "platform/ui/RecordWindow.h"
#include "ui_Cad_Boletim.h"

namespace {

// BOLETIM's own columns, handed to registro::comandos with the key. NOMEMEDICO and CODIGOPAC come
// from joins and are set on the row for display, so they stay out of this list. The select's
// Boletim.* picks up a new table column by itself; this list does not.
const char* const kBoletimColunas[] = {"NUMERO", "CODIGOCPS", "A_MEDICOS", "CONSCIENCIA", "NUTRICAO", "VENTILACAO", "IMPRESSAO", "OBSERVACAO", "DATA2",
                                       "USER1",  "DATAUSER1", "IP",        "VERSAO",      "USER2",    "DATAUSER2",  "IP1",       "VERSAO1"};

QString boletimCampo(db::Query* q, const char* nome) { return receita::campo(q, nome); }

}  // namespace

// Only prepares the query; Documento opens and closes it on each call, so one object can print any
// number of bulletins in turn.
TListaBoletim::TListaBoletim(QObject* parent) : QObject(parent)
{
    Query1 = new db::Query(SGBD()->Fatura, SGBD()->TransFatura, this);
    // The inner joins mean that a bulletin without its physician, attendance or patient gives no
    // row, and so no pages. CONVENIO is a left join: an attendance without one still prints, with
    // that line blank. The house number and the attendance's registration are renamed because
    // B.NUMERO and P.MATRICULA already use those names.
    Query1->setSql(QStringList{
        QStringLiteral("SELECT B.NUMERO, B.CODIGOCPS, B.DATAUSER1, B.OBSERVACAO, M.A_NOME AS NOMEMEDICO, C.CODIGOPAC, C.A_GUIA, "
                       "C.MATRICULA AS MATRICULACPS, P.A_NOME, P.APELIDO, P.NASC, P.ENDERECO, P.NUMERO AS NUMEROEND, P.BAIRRO, P.COMPLEMENTO, "
                       "P.CIDADE, P.UF, P.TELEFONE, P.CELULAR, P.NATURALIDADE, P.MATRICULA, P.CARTAO, P.IDENTIDADE, P.A_CPF, "
                       "CV.A_NOME AS NOMECONVENIO"),
        QStringLiteral("FROM BOLETIM B"), QStringLiteral("INNER JOIN MEDICOS M ON (M.A_MEDICOS = B.A_MEDICOS)"),
        QStringLiteral("INNER JOIN CPS1 C ON (C.CODIGOCPS = B.CODIGOCPS)"), QStringLiteral("INNER JOIN PACIENTE P ON (P.CODIGOPAC = C.CODIGOPAC)"),
        QStringLiteral("LEFT JOIN CONVENIO CV ON (CV.CONVENIO = C.CONVENIO)"), QStringLiteral("WHERE B.NUMERO = :NUMERO"),
        QStringLiteral("ORDER BY B.DATAUSER1")});
}

TListaBoletim::~TListaBoletim() = default;

// Builds the print of one bulletin. The query holds at most the row of that NUMERO, so the header
// texts can be read once, before the layout, and placed as fixed labels. Both ways out close the
// query.
report::Document TListaBoletim::Documento(int numero)
{
    using namespace report;
    db::Query* q = Query1;
    q->close();
    q->setParam(QStringLiteral("NUMERO"), numero);
    q->open();
    if (q->isEmpty()) {
        q->close();
        return {};
    }
    // The separators are fixed and do not depend on which parts are filled. Street "Rua A", number
    // 10, district "Centro", complement "Ap 2", city "Santos" and state "SP" give "Rua A, 10,
    // Centro Ap 2 - Santos/SP".
    const QString endereco = boletimCampo(q, "ENDERECO") + QStringLiteral(", ") + boletimCampo(q, "NUMEROEND") + QStringLiteral(", ") +
                             boletimCampo(q, "BAIRRO") + QLatin1Char(' ') + boletimCampo(q, "COMPLEMENTO") + QStringLiteral(" - ") +
                             boletimCampo(q, "CIDADE") + QLatin1Char('/') + boletimCampo(q, "UF");
    // First filled value wins: the registration given for this attendance, then the one on the
    // patient's record, then the card number. With the first blank and the second "123", "123" is
    // printed even if there is a card.
    QString matricula = boletimCampo(q, "MATRICULACPS");
    if (matricula.isEmpty()) matricula = boletimCampo(q, "MATRICULA");
    if (matricula.isEmpty()) matricula = boletimCampo(q, "CARTAO");
    // A filled APELIDO is printed in place of the registered name, not beside it.
    const QString nome = boletimCampo(q, "APELIDO").isEmpty() ? boletimCampo(q, "A_NOME") : boletimCampo(q, "APELIDO");
    const QDateTime nasc = receita::campoData(q, "NASC");
    const QDateTime data = receita::campoData(q, "DATAUSER1");

    Report r;
    r.title = QStringLiteral("Boletim do Paciente");
    r.setPage(Paper::A4, Orientation::Portrait, {10, 10, 10, 10});
    // A4 is 210 mm wide, so margins of 10 on each side leave 190 for the body. The fixed positions
    // below are laid out for that width: the address value starts at 20 and is 168 wide, ending at
    // 188.
    const double L = r.page().bodyWidth();
    const Font rotulo(QStringLiteral("Arial"), 8, true);
    const Font valor(QStringLiteral("Arial"), 8);
    Band& cab = r.addBand(BandType::PageHeader, 32);
    receita::cabecalhoEmpresa(cab, L);
    cab.addLabel(0, 25, L, 6, QStringLiteral("Boletim do Paciente"), Font(QStringLiteral("Arial"), 12, true)).align = Align::Center;

    // The 44 of height hold two boxes: the patient's from 0 to 24 and the documents' from 25 to
    // 43. A further line in either needs the box, the band and what lies below moved together.
    Band& pac = r.addBand(BandType::ColumnHeader, 44);
    pac.addShape(0, 0, L, 24, ShapeType::Rectangle);
    pac.addLabel(2, 0.5, 30, 4, QStringLiteral(" Paciente "), rotulo);
    // Places a bold label and its value side by side, the value starting where the label's width
    // ends. "Nome:" at 2 with width 12 puts the name at 14, and its 120 of width end at 134, short
    // of "Nasc:" at 140.
    const auto par = [&](Band& b, double x, double y, double wr, double wv, const QString& r1, const QString& v1) {
        b.addLabel(x, y, wr, 4, r1, rotulo);
        b.addLabel(x + wr, y, wv, 4, v1, valor);
    };
    par(pac, 2, 5, 12, 120, QStringLiteral("Nome:"), boletimCampo(q, "CODIGOPAC") + QStringLiteral(" - ") + nome);
    par(pac, 140, 5, 10, 38, QStringLiteral("Nasc:"), nasc.isValid() ? nasc.toString(QStringLiteral("dd/MM/yyyy")) : QString());
    par(pac, 2, 10, 18, 168, QStringLiteral("Endereço:"), endereco);
    par(pac, 2, 15, 16, 44, QStringLiteral("Telefone:"), boletimCampo(q, "TELEFONE"));
    par(pac, 64, 15, 10, 44, QStringLiteral("Cel.:"), boletimCampo(q, "CELULAR"));
    par(pac, 120, 15, 14, 54, QStringLiteral("Natural:"), boletimCampo(q, "NATURALIDADE"));
    pac.addShape(0, 25, L, 18, ShapeType::Rectangle);
    pac.addLabel(2, 25.5, 30, 4, QStringLiteral(" Documento "), rotulo);
    par(pac, 2, 30, 18, 50, QStringLiteral("Matricula:"), matricula);
    par(pac, 72, 30, 28, 40, QStringLiteral("Doc. Identidade:"), boletimCampo(q, "IDENTIDADE"));
    par(pac, 142, 30, 12, 36, QStringLiteral("C.P.F.:"), boletimCampo(q, "A_CPF"));
    par(pac, 2, 36, 10, 50, QStringLiteral("Guia:"), boletimCampo(q, "A_GUIA"));
    par(pac, 72, 36, 18, 100, QStringLiteral("Convênio:"), boletimCampo(q, "NOMECONVENIO"));

    // Date, professional and the description; the four coded answers are not printed.
    Band& det = r.addBand(BandType::Detail, 7);
    par(det, 0, 1, 10, 40, QStringLiteral("Data:"), data.isValid() ? data.toString(QStringLiteral("dd/MM/yyyy")) : QString());
    par(det, 60, 1, 22, 100, QStringLiteral("Profissional:"), boletimCampo(q, "NOMEMEDICO"));
    // The description has no fixed length, so it gets a child band of its own that stretches,
    // while the line with date and professional keeps its height.
    Band& texto = det.addChild(8);
    texto.autoStretch = true;
    texto.addMemo(0, 1, L, 6, q->fieldByName(QStringLiteral("OBSERVACAO"))->asString()).font = valor;

    internacao::rodape(r, QStringLiteral("ListaBoletim"));
    // The layout needs the query still open, since the detail band is run over its rows; the close
    // comes only after the document is made.
    r.setDataSet(q);
    report::Document doc = r.layout();
    q->close();
    return doc;
}

// The order matters: the form's widgets first, then the dataset with its rules, then the source
// the controls are bound to, and montaRegistro once all of these exist. The audit button is hooked
// to estado after that call.
TCad_Boletim::TCad_Boletim(QWidget* parent)
    : TJanelaRegistro({QStringLiteral("BOLETIM"), QStringLiteral("Boletim"), QStringLiteral("NUMERO"), QStringLiteral("Boletim Médico"), 4},
                      parent),
      m_ui(std::make_unique<Ui::TCad_Boletim>())
{
    m_ui->setupUi(this);
    setObjectName(QStringLiteral("Cad_Boletim"));
    TSGBD& s = *SGBD();
    Registro = new db::DataSet(s.Fatura, s.TransFatura, this);
    Registro->setObjectName(QStringLiteral("Boletim"));
    Registro->setSql(QStringList{QStringLiteral("SELECT Boletim.*, Medicos.A_NOME AS NOMEMEDICO, C.CODIGOPAC"), QStringLiteral("FROM BOLETIM Boletim"),
                                 QStringLiteral("INNER JOIN MEDICOS Medicos ON (Boletim.A_MEDICOS=Medicos.A_MEDICOS)  "),
                                 QStringLiteral("INNER JOIN CPS1 C ON (C.CODIGOCPS=Boletim.CODIGOCPS)  "), QStringLiteral("WHERE (1=1)"),
                                 QStringLiteral("ORDER BY Boletim.CODIGOCPS"), QStringLiteral("ASC")});
    QStringList colunas;
    for (const char* c : kBoletimColunas) colunas << QLatin1String(c);
    registro::comandos(Registro, QStringLiteral("BOLETIM"), QStringLiteral("NUMERO"), colunas);
    // Rereads one row by its key with the same joined columns as the main select. The joins are
    // left joins here, so the row still comes back when its physician or attendance is not found,
    // with those columns null; the main select would leave it out.
    Registro->setRefreshSql(QStringLiteral("SELECT Boletim.*, Medicos.A_NOME AS NOMEMEDICO, C.CODIGOPAC FROM BOLETIM Boletim "
                                           "LEFT JOIN MEDICOS Medicos ON (Boletim.A_MEDICOS=Medicos.A_MEDICOS) "
                                           "LEFT JOIN CPS1 C ON (C.CODIGOCPS=Boletim.CODIGOCPS) WHERE Boletim.NUMERO = :NUMERO"));
    // NUMERO is drawn from the generator at posting. Two windows inserting at once may show the
    // same number beforehand, so nothing should refer to a bulletin by its number until it is
    // posted.
    Registro->generatorField = {QStringLiteral("NUMERO"), QStringLiteral("GEN_BOLETIM"), 1, db::DataSet::GeneratorField::Apply::OnPost};
    db::Field* cps = Registro->addField(QStringLiteral("CODIGOCPS"));
    cps->required = true;
    cps->displayLabel = QStringLiteral("Prontuário");
    db::Field* medico = Registro->addField(QStringLiteral("A_MEDICOS"));
    medico->required = true;
    medico->displayLabel = QStringLiteral("Profissional");
    // "Data" is the bulletin's day: the hour it was written stays in the row only.
    db::Field* data = Registro->addField(QStringLiteral("DATAUSER1"));
    data->displayFormat = QStringLiteral("dd/MM/yyyy");
    data->onGetText = [](const db::Field& f, bool) { return f.isNull() ? QString() : f.asDateTime().toString(QStringLiteral("dd/MM/yyyy")); };
    // An empty attendance passes here, as the field is marked required and can be left blank while
    // typing. An unknown one is refused, and the lines after the refusal are written for the found
    // case only. Setting CODIGOPAC matters beyond the row: mostraPaciente decides by it whether to
    // load another photo.
    cps->onValidate = [this](db::Field& f) {
        if (f.asString().trimmed().isEmpty()) return;
        const registro::PacienteAtendimento p = registro::pacienteDoAtendimento(f.value());
        if (!p.achado) regra::recusa(ui::MsgKind::Error, QStringLiteral("Prontuário não encontrado"));
        m_ui->w_NomePaciente->setText(p.nome);
        regra::poe(Registro, "CODIGOPAC", p.codigoPac);
    };
    // Same pattern as the attendance: empty passes, unknown is refused. The name found is put into
    // the joined column NOMEMEDICO, so the screen shows it without the row being read again. Text
    // that is not a number becomes 0 in toInt and is looked up as such.
    medico->onValidate = [this](db::Field& f) {
        const QString codigo = f.asString().trimmed();
        if (codigo.isEmpty()) return;
        db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
        q.setSql(QStringList{QStringLiteral("SELECT A_NOME"), QStringLiteral("FROM MEDICOS"), QStringLiteral("WHERE A_MEDICOS = :CODIGO")});
        q.setParam(QStringLiteral("CODIGO"), codigo.toInt());
        q.open();
        if (q.isEmpty()) regra::recusa(ui::MsgKind::Error, QStringLiteral("Profissional não encontrado"));
        regra::poe(Registro, "NOMEMEDICO", q.field(0)->asString().trimmed());
    };
    Registro->onNewRecord = [](db::DataSet& ds) {
        // The default picture until an attendance is given; the number is only a preview.
        regra::poe(&ds, "CODIGOPAC", 99999999);
        regra::poe(&ds, "NUMERO", static_cast<qint64>(ProximoCodigo(QStringLiteral("GEN_BOLETIM"))));
        // 0 means that the user has no physician of their own; the field then stays empty and,
        // being required, has to be filled in by hand.
        const int medicoUsuario = receita::medicoLogado();
        if (medicoUsuario != 0) regra::poe(&ds, "A_MEDICOS", medicoUsuario);
        regra::poe(&ds, "USER1", registro::usuario());
        regra::poe(&ds, "DATAUSER1", QDateTime::currentDateTime());
        regra::poe(&ds, "IP", registro::ipEstacao());
        regra::poe(&ds, "VERSAO", registro::versao());
    };
    // The second set of audit columns is stamped when editing starts, so DATAUSER2 is the moment
    // the edit was opened, not saved. There is one such set, so a later edit replaces the former
    // one. The first set is left alone, which matters because DATAUSER1 is also the bulletin's
    // date on screen and in print.
    Registro->afterEdit = [](db::DataSet& ds) {
        regra::poe(&ds, "USER2", registro::usuario());
        regra::poe(&ds, "DATAUSER2", QDateTime::currentDateTime());
        regra::poe(&ds, "IP1", registro::ipEstacao());
        regra::poe(&ds, "VERSAO1", registro::versao());
    };
    xRegistro = new db::DataSource(Registro, this);
    registro::ligaControles(m_ui->TabBoletim, xRegistro);
    // These three are filled by code, not typed: the number, the name found from the physician's
    // code and the date stamped on a new record.
    for (ui::DBEdit* e : {m_ui->w_NUMERO, m_ui->w_NOMEMEDICO, m_ui->w_DATAUSER1}) e->setReadOnly(true);

    Lista = new db::Query(s.Fatura, s.TransFatura, this);
    Lista->setObjectName(QStringLiteral("Lista"));
    Lista->setSql(QStringList{QStringLiteral("SELECT B.NUMERO, B.CODIGOCPS, P.A_NOME AS NOMEPACIENTE, B.A_MEDICOS, M.A_NOME AS NOMEMEDICO, B.USER1"),
                              QStringLiteral("FROM BOLETIM B"), QStringLiteral("INNER JOIN MEDICOS M ON (M.A_MEDICOS = B.A_MEDICOS)"),
                              QStringLiteral("INNER JOIN CPS1 C ON (C.CODIGOCPS = B.CODIGOCPS)"),
                              QStringLiteral("INNER JOIN PACIENTE P ON (P.CODIGOPAC = C.CODIGOPAC)"), QStringLiteral("WHERE P.A_NOME LIKE :NOME"),
                              QStringLiteral("ORDER BY B.DATAUSER1")});
    // Until something is typed the list holds what its design text finds.
    Lista->setParam(QStringLiteral("NOME"), QStringLiteral("%NOME%"));
    Lista->cutLongTextParams = true;
    xLista = new db::DataSource(Lista, this);
    m_ui->DBGrid1->setDataSource(xLista);
    m_ui->DBGrid1->setColumns({{QStringLiteral("NUMERO"), QStringLiteral("Número"), 70},
                               {QStringLiteral("CODIGOCPS"), QStringLiteral("Codigo CPS"), 80},
                               {QStringLiteral("NOMEPACIENTE"), QStringLiteral("Nome do Paciente"), 260},
                               {QStringLiteral("A_MEDICOS"), QStringLiteral("Profissional"), 80},
                               {QStringLiteral("NOMEMEDICO"), QStringLiteral("Nome Profissional"), 220},
                               {QStringLiteral("USER1"), QStringLiteral("Usuario"), 60}});
    LigaPintaLinhasGrade(*m_ui->DBGrid1);
    m_ui->EditBuscar->setValidator(nullptr);
    // textEdited comes only from the user's typing, so writing the capitals back with setText does
    // not call this again, as textChanged would. Typing "silva" leaves "SILVA" in the box and
    // searches for that.
    connect(m_ui->EditBuscar, &QLineEdit::textEdited, this, [this](const QString& t) {
        const QString maiusculas = t.toUpper();
        if (maiusculas != t) m_ui->EditBuscar->setText(maiusculas);
        ui::runGuarded([this, maiusculas] { BuscarChange(maiusculas); });
    });
    connect(m_ui->DBGrid1, &QAbstractItemView::doubleClicked, this, ui::guarded([this] { ListaDuploClique(); }));
    // Changing tabs runs the search again with the last text, so bulletins saved in the meantime
    // appear. It also drops the list's current row, which ListaDuploClique has to allow for.
    connect(m_ui->PageControl1, &QTabWidget::currentChanged, this, ui::guarded([this] {
                Lista->close();
                Lista->open();
            }));

    // Clicks run under ui::guarded, since an exception must not escape through Qt's signal
    // delivery.
    const auto liga = [this](QPushButton* b, void (TCad_Boletim::*fn)()) {
        connect(b, &QPushButton::clicked, this, ui::guarded([this, fn] { (this->*fn)(); }));
    };
    liga(m_ui->BuscaProntuario, &TCad_Boletim::BuscaProntuarioClick);
    liga(m_ui->BuscaProfissional, &TCad_Boletim::BuscaProfissionalClick);
    liga(m_ui->BuscaMapa, &TCad_Boletim::BuscaMapaClick);
    for (QWidget* w : {static_cast<QWidget*>(m_ui->w_Paciente), static_cast<QWidget*>(m_ui->w_Medico), static_cast<QWidget*>(m_ui->w_DATAUSER1)})
        w->installEventFilter(this);
    connect(xRegistro, &db::DataSource::recordChanged, this, [this] { ui::runGuarded([this] { mostraPaciente(); }); });
    connect(xRegistro, &db::DataSource::fieldChanged, this, [this] { ui::runGuarded([this] { mostraPaciente(); }); });
    m_ui->PageControl1->setCurrentWidget(m_ui->TabBoletim);
    montaRegistro();
    estado->setAuditButton(m_ui->Auditoria, [this] { AuditoriaClick(); });
}

// The source is a child object and outlives m_ui, as the base class deletes children after this
// class's members are gone. Without the disconnect, a late signal from it could run mostraPaciente
// on widgets' pointers no longer held.
TCad_Boletim::~TCad_Boletim()
{
    if (xRegistro) xRegistro->disconnect(this);
}

// A new bulletin starts at the attendance. On an existing one the attendance is already given, so
// the cursor goes to the physician.
QWidget* TCad_Boletim::campoInicial() const
{
    return Registro->active() && Registro->state() == db::State::Insert ? static_cast<QWidget*>(m_ui->w_Paciente) : m_ui->w_Medico;
}

// F1 opens the physician search from the physician and date boxes, and the attendance search from
// any other watched object. Returning true keeps the key from reaching the box as well. The cast
// to QKeyEvent is valid only because the type is tested first.
bool TCad_Boletim::eventFilter(QObject* o, QEvent* e)
{
    if (e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_F1) {
        if (o == m_ui->w_Medico || o == m_ui->w_DATAUSER1) ui::runGuarded([this] { BuscaProfissionalClick(); });
        else ui::runGuarded([this] { BuscaProntuarioClick(); });
        return true;
    }
    return TJanelaRegistro::eventFilter(o, e);
}

// Runs on each change of record and of any field, so it must cope with no row and with an
// attendance not yet given; both give an empty name. The name is looked up every time, while the
// photo is loaded only when the patient differs from m_fotoDe, which spares reading the image
// again as other fields are filled in.
void TCad_Boletim::mostraPaciente()
{
    const bool linha = registro::temLinha(Registro);
    const QString cps = linha ? regra::tx(Registro, "CODIGOCPS") : QString();
    const registro::PacienteAtendimento p = cps.isEmpty() ? registro::PacienteAtendimento{} : registro::pacienteDoAtendimento(cps);
    m_ui->w_NomePaciente->setText(p.nome);
    // The photo of the row's patient; the placeholder without one.
    const QString paciente = linha ? regra::tx(Registro, "CODIGOPAC") : QString();
    if (paciente == m_fotoDe) return;
    m_fotoDe = paciente;
    // The picture is asked for under "paciente" followed by the code, so patient 1520 becomes
    // "paciente1520".
    const QImage foto = paciente.isEmpty() ? QImage() : receita::imagemBanco(QStringLiteral("paciente") + paciente, QStringLiteral("FOTO"));
    // A QLabel holds either a text or a picture, and setting one clears the other, so the previous
    // patient's photo does not stay behind the placeholder.
    if (foto.isNull()) m_ui->Image2->setText(QStringLiteral("Sem foto"));
    else m_ui->Image2->setPixmap(QPixmap::fromImage(foto));
    // Starts empty, so a patient without a found attendance clears the former hint instead of
    // keeping it.
    QString dica;
    if (p.achado) {
        db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
        q.setSql(QStringList{QStringLiteral("SELECT C.A_DATAFAT, C.A_HORA, P.NASC, P.MAE FROM CPS1 C"),
                             QStringLiteral("INNER JOIN PACIENTE P ON (P.CODIGOPAC = C.CODIGOPAC)"), QStringLiteral("WHERE C.CODIGOCPS = :CODIGOCPS")});
        q.setParam(QStringLiteral("CODIGOCPS"), cps.toLongLong());
        q.open();
        if (!q.isEmpty()) {
            const QDate nasc = q.field(2)->asDateTime().date();
            // The age is reckoned at the bulletin's date, not today: someone born in 1950 shows
            // about 60 on a bulletin of 2010, whenever it is read. The parameter chooses between
            // the age in words and the plain number of years.
            const QDate em = Registro->fieldByName(QStringLiteral("DATAUSER1"))->asDateTime().date();
            QString idade;
            if (nasc.isValid())
                idade = LeParametro(QStringLiteral("ExibirIdadeCompletaMarc")) == QLatin1String("S") ? core::IdadeExtenso(nasc, em)
                                                                                                     : QString::number(core::CalculaIdade(nasc, em));
            // The admission's day and hour come from two columns and are joined only here, as in
            // "Internado em 03/05/2020 às 14:30". Birth date with age and the mother's name follow
            // on lines of their own.
            dica = QStringLiteral("Internado em ") + q.field(0)->asDateTime().toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral(" às ") +
                   q.field(1)->asDateTime().toString(QStringLiteral("hh:mm")) + QLatin1Char('\n') + QStringLiteral("Data de Nascimento: ") +
                   (nasc.isValid() ? nasc.toString(QStringLiteral("dd/MM/yyyy")) : QString()) + QStringLiteral("  idade: ") + idade +
                   QLatin1Char('\n') + QStringLiteral("Mãe: ") + q.field(3)->asString().trimmed();
        }
    }
    m_ui->Image2->setToolTip(dica);
}

void TCad_Boletim::BuscaProntuarioClick()
{
    registro::poeEscolha(Registro, "CODIGOCPS", registro::escolheAtendimento());
}

void TCad_Boletim::BuscaProfissionalClick()
{
    registro::poeEscolha(Registro, "A_MEDICOS", registro::escolheProfissional());
}

void TCad_Boletim::BuscaMapaClick()
{
    double escolhido = 0;
    if (escolheNoMapa) {
        escolhido = escolheNoMapa();
    } else {
        auto* mapa = ui::dialogoProprio<TOcupLeito>(this);
        // Cleared before the map is shown, so closing it without a choice reads back 0, the value
        // for none.
        mapa->Codigocps = 0;
        mapa->exec();
        escolhido = mapa->Codigocps;
    }
    // While browsing the choice changes nothing.
    if (escolhido > 0 && registro::editando(Registro)) regra::poe(Registro, "CODIGOCPS", static_cast<qint64>(escolhido));
}

// Finds the text anywhere in the patient's name. An emptied box gives "%%", which matches every
// name, and a % or _ typed by the user works as a wildcard too. The list is closed first so that
// the new parameter takes effect on opening.
void TCad_Boletim::BuscarChange(const QString& texto)
{
    Lista->close();
    Lista->setParam(QStringLiteral("NOME"), QLatin1Char('%') + texto + QLatin1Char('%'));
    Lista->open();
}

void TCad_Boletim::ListaDuploClique()
{
    if (!registro::temLinha(Lista)) return;
    // The number is read and used before the tab changes, because that change closes and reopens
    // the list and the clicked row is no longer current afterwards.
    VaiPara(Lista->fieldByName(QStringLiteral("NUMERO"))->asLargeInt());
    m_ui->PageControl1->setCurrentWidget(m_ui->TabBoletim);
}

void TCad_Boletim::AuditoriaClick()
{
    if (!registro::temLinha(Registro)) return;
    // An invalid date gives an empty text, as for the second stamp of a bulletin never edited. The
    // time goes down to the second here, unlike the day alone shown in the form.
    const auto quando = [this](const char* c) {
        const QDateTime d = Registro->fieldByName(QLatin1String(c))->asDateTime();
        return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy hh:mm:ss")) : QString();
    };
    // The box looks the users' names up by their codes itself.
    MostraAuditoria(regra::tx(Registro, "USER1").trimmed(), regra::tx(Registro, "USER2").trimmed(), quando("DATAUSER1"), quando("DATAUSER2"),
                    regra::tx(Registro, "IP"), regra::tx(Registro, "VERSAO"), regra::tx(Registro, "IP1"), regra::tx(Registro, "VERSAO1"));
}

// Does nothing without a current row. The report object is made at the first print and kept as a
// child of the window, so relatorio() is null until then.
void TCad_Boletim::imprime()
{
    if (!registro::temLinha(Registro)) return;
    if (!m_relatorio) m_relatorio = new TListaBoletim(this);
    registro::mostraImpressao(m_relatorio->Documento(static_cast<int>(chaveAtual())), direto());
}
