// The patient's previous attendances on "Ultimos Atend." (the list, its
// filters and the detail of one attendance) and another patient's record
// history on "Outros Prontuários".
#include <QtCore/QVariant>
#include <QtGui/QTextCursor>
#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QTextEdit>
#include <QtWidgets/QVBoxLayout>
#include <exception>
#include <utility>

#include "data/Arquivos.h"
#include "data/CamposRegra.h"
#include "data/U_SGBD.h"
#include "data/UtilJanelas.h"
#include "lookups/Consulta.h"
#include "physician_record/Cad_CPSMed.h"
#include "physician_record/ListaProntuario.h"
#include "platform/db/DataSet.h"
#include "platform/db/DataSource.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/text/Rtf.h"
#include "platform/ui/DBControls.h"
#include "platform/ui/ErrorHandler.h"
#include "platform/ui/Messages.h"
#include "ui_Cad_CPSMed.h"
#include "platform/db/Database.h"

namespace {

// The ophthalmology blank form a complaint may still hold untouched.
const char* const cadCpsMedAnterioresFormOftalmo = "HMA:\r\rAMF:( )GLAUCOMA  ( )DIABETES  ( )HIPERTENSÃO  ( )OUTROS";

// Text of a field without its formatting and outer blanks, so a field with formatting but no words
// counts as empty.
QString cadCpsMedAnterioresPlano(db::Query* q, const char* campo) { return text::plainTextOf(regra::tx(q, campo)).trimmed(); }

// Code of the logged-in physician; 0 when the stored text is blank or not a number.
int cadCpsMedAnterioresMedicoLogado() { return Dados()->medicoatualsistema.trimmed().toInt(); }

}  // namespace

// Builds the controls of both pages in code and connects them. The object names matter beyond
// styling: the other methods find the controls through controle<>() by these exact names, so a
// renamed control must be renamed there as well.
void TCad_CPSMed::ligaAnteriores()
{
    Ui::TCad_CPSMed* u = m_ui.get();
    // "Ultimos Atend.": the list beside the text, the filters above.
    auto* filtros = new QHBoxLayout;
    auto* todos = new QPushButton(QStringLiteral("Todos"), u->Tela2);
    todos->setObjectName(QStringLiteral("Btn_Todos"));
    todos->setAutoDefault(false);
    auto* soEspecialidade = new QCheckBox(QStringLiteral("Somente da Especialidade"), u->Tela2);
    soEspecialidade->setObjectName(QStringLiteral("cbSoEspecialidade"));
    auto* soMeus = new QCheckBox(QStringLiteral("Somente Meus Atendimentos"), u->Tela2);
    soMeus->setObjectName(QStringLiteral("CheckBox2"));
    filtros->addWidget(todos);
    filtros->addWidget(soEspecialidade);
    filtros->addWidget(soMeus);
    filtros->addStretch();
    auto* corpo = new QHBoxLayout;
    auto* lista = new ui::DBGrid(u->Tela2);
    lista->setObjectName(QStringLiteral("DBGrid13"));
    lista->setMaximumWidth(240);
    auto* fonte = new db::DataSource(AtendAnterior, this);
    // Together with the disabled edit triggers below, this keeps the list read-only: a click
    // selects an attendance and never starts an edit.
    fonte->autoEdit = false;
    lista->setDataSource(fonte);
    lista->setColumns({{QStringLiteral("DESCRICAO"), QStringLiteral("Tipo"), 200}});
    lista->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lista->setSelectionBehavior(QAbstractItemView::SelectRows);
    LigaPintaLinhasGrade(*lista);
    // The text box leaves its old layout before joining the row beside the list, as a widget is
    // managed by one layout at a time. It takes the stretch, so it gets the width that the list,
    // limited to 240, does not use.
    u->layoutUltimos->removeWidget(u->w_ObsTotal);
    corpo->addWidget(lista);
    corpo->addWidget(u->w_ObsTotal, 1);
    u->layoutUltimos->addLayout(filtros);
    u->layoutUltimos->addLayout(corpo);
    connect(todos, &QPushButton::clicked, this, ui::guarded([this] { Btn_TodosClick(); }));
    // clicked comes from the user alone, so changing a box from code does not reload the list.
    connect(soEspecialidade, &QCheckBox::clicked, this, ui::guarded([this] { cbSoEspecialidadeClick(); }));
    connect(soMeus, &QCheckBox::clicked, this, ui::guarded([this] { CheckBox2Click(); }));
    // Fires on a mouse click, so a row change made in code, such as the first() in Btn_TodosClick,
    // does not build the detail through this connection.
    connect(lista, &QAbstractItemView::clicked, this, [this] { DBGrid13CellClick(); });

    // "Outros Prontuários": another patient's history.
    auto* outros = new QWidget(u->PageControl5);
    outros->setObjectName(QStringLiteral("TabOutrosProntuarios"));
    auto* coluna = new QVBoxLayout(outros);
    auto* topo = new QHBoxLayout;
    auto* busca = new QPushButton(QStringLiteral("Busca Paciente"), outros);
    busca->setObjectName(QStringLiteral("sbPesqPront"));
    busca->setAutoDefault(false);
    auto* nome = new QLabel(outros);
    nome->setObjectName(QStringLiteral("PesqEvolNomePaciente"));
    auto* codigo = new QLineEdit(outros);
    codigo->setObjectName(QStringLiteral("edBuscaPac"));
    codigo->setMaximumWidth(100);
    auto* mover = new QPushButton(QStringLiteral("Mover Evolução"), outros);
    mover->setObjectName(QStringLiteral("mvEvolucao"));
    mover->setAutoDefault(false);
    topo->addWidget(busca);
    topo->addWidget(codigo);
    topo->addWidget(nome, 1);
    topo->addWidget(mover);
    coluna->addLayout(topo);
    frProntuario = new TfrProntuario(outros);
    frProntuario->setObjectName(QStringLiteral("frProntuario"));
    coluna->addWidget(frProntuario, 1);
    u->PageControl5->addTab(outros, QStringLiteral("Outros Prontuários"));
    connect(busca, &QPushButton::clicked, this, ui::guarded([this] { sbPesqProntClick(); }));
    // textChanged also fires when sbPesqProntClick fills the box, which is how a patient picked in
    // the search gets loaded without a separate call.
    connect(codigo, &QLineEdit::textChanged, this, [this] { ui::runGuarded([this] { edBuscaPacChange(); }); });
    connect(mover, &QPushButton::clicked, this, ui::guarded([this] { mvEvolucaoClick(); }));

    // A chooser set beforehand is kept. The default opens the search window and returns 0 when no
    // patient was chosen, and both callers treat 0 as a cancel.
    if (!escolhePaciente)
        escolhePaciente = [] {
            TConsulta* consulta = Consulta();
            if (consulta->ShowPaciente() != TConsulta::Escolheu) return 0;
            return int(consulta->CodigoPacNo());
        };
}

// Prepares the query of previous attendances, leaving out the attendance codigoCps itself. It ends
// with AtendAnterior closed and its parameters set, so opening it is left to the caller. One
// filter applies at a time: specialty first, then the physician's own, then the general list.
void TCad_CPSMed::filtraAtendAnterior(int codigoPac, int codigoCps)
{
    const int medico = cadCpsMedAnterioresMedicoLogado();
    auto* soEspecialidade = controle<QCheckBox>("cbSoEspecialidade");
    auto* soMeus = controle<QCheckBox>("CheckBox2");
    QString onde = QStringLiteral("WHERE CPS1.CODIGOPAC = :CODIGOPAC AND CPS1.CODIGOCPS <> :CODIGOCPS");
    // The box counts only while enabled: CheckBox2Click disables it without unchecking it. An
    // empty list, also the outcome for a professional with no specialties, falls through to the
    // branches below.
    const QStringList especialidades = soEspecialidade && soEspecialidade->isChecked() && soEspecialidade->isEnabled()
                                           ? EspecialidadesProfissional(medico)
                                           : QStringList();
    if (!especialidades.isEmpty()) {
        QStringList marcas;
        // One placeholder per specialty, so the values are bound and not written into the SQL: two
        // specialties give "IN (:E0, :E1)".
        for (int i = 0; i < especialidades.size(); ++i) marcas << QStringLiteral(":E%1").arg(i);
        onde += QStringLiteral(" AND CPS1.CODIGOPLA <> 3 AND CPS1.ESPECIALIDADE IN (") + marcas.join(QStringLiteral(", ")) + QLatin1Char(')');
    } else if (soMeus && soMeus->isChecked()) {
        // This branch does not filter on CODIGOPLA, so the physician's own admissions are listed
        // too.
        onde += QStringLiteral(" AND CPS1.MEDRESP = :MEDICO");
    } else {
        // Every attendance but the admissions, which have records of their own.
        onde += QStringLiteral(" AND CPS1.CODIGOPLA <> 3");
    }
    AtendAnterior->close();
    // The number of :E parameters changes from one call to the next, so those of the previous
    // filter must go before the new text is set.
    AtendAnterior->clearParams();
    AtendAnterior->setSqlLine(4, onde);
    AtendAnterior->setParam(QStringLiteral("CODIGOPAC"), codigoPac);
    AtendAnterior->setParam(QStringLiteral("CODIGOCPS"), codigoCps);
    // Bound only when the text names it, as two of the three filters have no :MEDICO.
    if (onde.contains(QLatin1String(":MEDICO"))) AtendAnterior->setParam(QStringLiteral("MEDICO"), medico);
    for (int i = 0; i < especialidades.size(); ++i) AtendAnterior->setParam(QStringLiteral("E%1").arg(i), especialidades.at(i));
}

// Reloads the list, goes to its first row and shows the text from the top. Both filter boxes end
// here too, and their state is left as it is.
void TCad_CPSMed::Btn_TodosClick()
{
    CarregaUltimosAtendimentos();
    if (AtendAnterior->active()) AtendAnterior->first();
    m_ui->w_ObsTotal->setFocus();
    m_ui->w_ObsTotal->moveCursor(QTextCursor::Start);
}

void TCad_CPSMed::cbSoEspecialidadeClick() { Btn_TodosClick(); }

void TCad_CPSMed::CheckBox2Click()
{
    auto* soEspecialidade = controle<QCheckBox>("cbSoEspecialidade");
    auto* soMeus = controle<QCheckBox>("CheckBox2");
    // Must come before the reload, because filtraAtendAnterior looks at whether the specialty box
    // is enabled. Its check mark survives, so unchecking "Somente Meus Atendimentos" brings the
    // specialty filter back.
    if (soEspecialidade && soMeus) soEspecialidade->setEnabled(!soMeus->isChecked());
    Btn_TodosClick();
}

// Gathers the clicked attendance into one plain text: header, complaint, examination, exams,
// diagnosis and treatment, then the patient's anamnesis. Sections without content leave no line.
void TCad_CPSMed::DBGrid13CellClick()
{
    if (!AtendAnterior->active() || AtendAnterior->isEmpty()) return;
    // Kept for the end of the method, where the list is brought back to this attendance if reading
    // the detail moved it.
    const int codigo = regra::inteiro(AtendAnterior, "CODIGOCPS");
    // Declared outside the try block so that the catch can still show the lines gathered before a
    // failure.
    QStringList linhas;
    // The detail is a reading aid: what it could gather stays, a failure is not shown.
    try {
        const QDateTime data = regra::data(AtendAnterior, "A_DATAFAT");
        // Read ahead of the header because the header needs its dicom part; the exam lines
        // themselves are added further down.
        const ExamesProntuario exames = LeExamesProntuario(codigo, regra::inteiro(AtendAnterior, "MARCACAO"));
        QString cabecalho =
            CabecalhoAtendimentoProntuario(QDateTime(data.date(), QTime(0, 0)), regra::tx(AtendAnterior, "A_CID"), codigo, exames.dicom);
        // Only types 1 and 2 are named in the header; other values add nothing.
        const int tipo = regra::inteiro(AtendAnterior, "CODIGOPLA");
        if (tipo == 1) cabecalho += QStringLiteral(" Tipo: Eletivo");
        else if (tipo == 2) cabecalho += QStringLiteral(" Tipo: Emergência");
        linhas << cabecalho << QString(65, QLatin1Char('-'));
        // The professional is named only when it is someone other than the logged-in physician.
        if (regra::inteiro(AtendAnterior, "MEDRESP") != cadCpsMedAnterioresMedicoLogado())
            linhas << QStringLiteral("Profissional......:") + regra::tx(AtendAnterior, "MEDICO");
        const QString queixa = cadCpsMedAnterioresPlano(AtendAnterior, "ATENDIMENTO");
        QString formulario = QString::fromUtf8(cadCpsMedAnterioresFormOftalmo);
        // The blank form is written with \r while the plain text is compared with \n, so it is
        // converted in place first; otherwise an untouched form would be taken for a complaint. A
        // form with even one mark added differs and is shown.
        if (!queixa.isEmpty() && queixa != formulario.replace(QLatin1Char('\r'), QLatin1Char('\n')).trimmed())
            linhas << QStringLiteral("Queixas...........:") + queixa;
        // Adds a labelled line only if the field still has text once its formatting is removed.
        const auto texto = [&](const char* rotulo, const char* campo) {
            const QString t = cadCpsMedAnterioresPlano(AtendAnterior, campo);
            if (!t.isEmpty()) linhas << QString::fromUtf8(rotulo) + t;
        };
        texto("Exame Físico......:", "EXAME");
        texto("Antecedente.......:", "ANTECEDENTE");
        linhas << exames.linhas;
        texto("Resultado Diagnost.", "RESULTADO");
        texto("Diagnóstico.......:", "DIAGNOSTICO");
        texto("Tratamento........:", "TRATAMENTO");
        const QString oftalmo = leituraoftalmo();
        if (!oftalmo.isEmpty()) linhas << oftalmo;
        // The attendance goes in as a single block, so the anamnesis and the running entries
        // always follow it, whatever sections it has.
        QStringList todas{linhas.join(QLatin1Char('\n')).trimmed()};
        todas << AnamneseProntuario(regra::inteiro(AtendAnterior, "CODIGOPAC"));
        // Where the running record is kept per patient, every professional's entries follow.
        if (xDuzedized == QLatin1String("S")) todas << EvolucoesProntuario(regra::inteiro(AtendAnterior, "CODIGOPAC"));
        const QString resultado = todas.join(QLatin1Char('\n'));
        // Set once everything has been read, so the box changes in one step.
        m_ui->w_ObsTotal->setPlainText(resultado);
    } catch (const std::exception&) {
        // Shows the attendance's lines collected so far; the anamnesis and running entries are
        // held in another list and are not part of this text.
        m_ui->w_ObsTotal->setPlainText(linhas.join(QLatin1Char('\n')));
    }
    m_ui->w_ObsTotal->moveCursor(QTextCursor::Start);
    m_ui->w_ObsTotal->setFocus();
    // Without this, the highlighted row and the text could belong to different attendances.
    if (AtendAnterior->active() && regra::inteiro(AtendAnterior, "CODIGOCPS") != codigo)
        AtendAnterior->locate(QStringLiteral("CODIGOCPS"), {codigo});
}

// Lets the user pick a patient and shows the name and code. The name is set first, because filling
// the code box triggers edBuscaPacChange and loads the record at once. Picking the patient whose
// code is already in the box changes no text and so loads nothing again.
void TCad_CPSMed::sbPesqProntClick()
{
    const int paciente = escolhePaciente ? escolhePaciente() : 0;
    if (paciente <= 0) return;
    db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
    q.setSql(QStringLiteral("SELECT A_NOME FROM PACIENTE WHERE CODIGOPAC = :CODIGOPAC"));
    q.setParam(QStringLiteral("CODIGOPAC"), paciente);
    q.open();
    controle<QLabel>("PesqEvolNomePaciente")->setText(q.isEmpty() ? QString() : q.field(0)->asString());
    controle<QLineEdit>("edBuscaPac")->setText(QString::number(paciente));
}

void TCad_CPSMed::edBuscaPacChange()
{
    // Runs at each change of the box, so typing 123 asks for "1", "12" and "123" in turn;
    // LoadProntuario gets the raw text, blank included.
    frProntuario->LoadProntuario(controle<QLineEdit>("edBuscaPac")->text());
}

// Adds the anamnesis of the patient in the search box to that of a second patient chosen here. A
// blank, non-numeric or non-positive code, or a cancelled choice, ends it without a message.
void TCad_CPSMed::mvEvolucaoClick()
{
    bool ok = false;
    const int origem = controle<QLineEdit>("edBuscaPac")->text().trimmed().toInt(&ok);
    if (!ok || origem <= 0) return;
    const int destino = escolhePaciente ? escolhePaciente() : 0;
    if (destino <= 0) return;
    // Reads a patient's anamnesis and name; both are empty when the code is not found.
    const auto le = [](int codigo) {
        db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
        q.setSql(QStringLiteral("SELECT ANAMNESE, A_NOME FROM PACIENTE WHERE CODIGOPAC = :CODIGOPAC"));
        q.setParam(QStringLiteral("CODIGOPAC"), codigo);
        q.open();
        return q.isEmpty() ? std::pair<QString, QString>() : std::pair(q.field(0)->asString(), q.field(1)->asString());
    };
    // Read before the question because the question shows the destination's name.
    const auto [anamneseDestino, nomeDestino] = le(destino);
    const QString nomeOrigem = controle<QLabel>("PesqEvolNomePaciente")->text();
    if (ui::showMessage(ui::MsgKind::Warning,
                        QStringLiteral("Deseja Mover a evolução do paciente ") + nomeOrigem + QStringLiteral("\rpara o paciente ") + nomeDestino +
                            QStringLiteral("?"),
                        ui::Buttons::YesNo) != ui::Answer::Yes)
        return;
    // The source text is fetched only after a yes, so it is as recent as possible when it is
    // written.
    const QString anamneseOrigem = le(origem).first;
    db::Query u(SGBD()->Fatura, SGBD()->TransFatura);
    u.setSql(QStringLiteral("UPDATE PACIENTE SET ANAMNESE = :ANAMNESE WHERE CODIGOPAC = :CODIGOPAC"));
    // The destination's own text stays in front and the source's follows it.
    u.setParam(QStringLiteral("ANAMNESE"), anamneseDestino + anamneseOrigem);
    u.setParam(QStringLiteral("CODIGOPAC"), destino);
    u.execSQL();
    // Commits before the notice appears, so the message is shown only for a stored change; an
    // error in the update skips both.
    SGBD()->TransFatura->commitRetaining();
    ui::warning(QStringLiteral("Importação Realizada"));
}
