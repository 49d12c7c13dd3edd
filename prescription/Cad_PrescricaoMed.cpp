/*
 * Runs the window where a prescription header (NOTAMED) is browsed, created, edited and deleted
 * together with its item tables. Moving to another prescription goes through mostra, which
 * replaces the WHERE line of the header's select, reopens it and reloads the items by the same
 * number. Edits pass through NotaMedBeforeEdit, except on datasets made without the rule: it
 * applies the edit rule and takes the claim kept in m_reserva. After a save or cancel the claim is
 * given back once no dataset is being edited. Signals of the header's data source redraw the
 * patient panel and the buttons.
 */
#include "prescription/Cad_PrescricaoMed.h"

#include <QtCore/QDateTime>
#include <QtCore/QStringList>
#include <QtCore/QSysInfo>
#include <QtGui/QAction>
#include <QtGui/QColor>
#include <QtGui/QCursor>
#include <QtGui/QImage>
#include <QtGui/QKeyEvent>
#include <QtGui/QKeySequence>
#include <QtGui/QPainter>
#include <QtGui/QPixmap>
#include <QtGui/QShortcut>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QStyle>
#include <QtWidgets/QStyleOptionViewItem>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QVBoxLayout>
#include <QtWidgets/QToolTip>
#include <cmath>
#include <optional>

#include "clinical_documents/ReceitaComum.h"
#include "clinical_documents/frleitorpdf.h"
#include "core/Datas.h"
#include "data/Acessos.h"
#include "data/Arquivos.h"
#include "data/ArquivosValores.h"
#include "data/CamposRegra.h"
#include "inpatient/Cad_Apache.h"
#include "data/DadosAtendimento.h"
#include "data/DadosPacientes.h"
#include "data/DadosUsuarios.h"
#include "data/Navegacao.h"
#include "data/Parametros.h"
#include "data/Sessao.h"
#include "data/U_SGBD.h"
#include "data/UtilJanelas.h"
#include "inpatient/OcupLeito.h"
#include "lookups/Consulta.h"
#include "lookups/ConsultaCID.h"
#include "nursing/FiltroSinaisVitaes.h"
#include "patients/ConsultaAPac.h"
#include "patients/ConsultaPPac.h"
#include "physician_record/PaginaAlergias.h"
#include "platform/db/DataSet.h"
#include "platform/db/DataSource.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/Event.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/os/IniFile.h"
#include "platform/ui/DBControls.h"
#include "platform/ui/DBRichEdit.h"
#include "platform/ui/DialogoProprio.h"
#include "platform/ui/ErrorHandler.h"
#include "platform/ui/MainFrame.h"
#include "platform/ui/Messages.h"
#include "platform/ui/RecordWindow.h"
#include "prescription/ContaPrescricao.h"
#include "prescription/ImpressaoParcial.h"
#include "prescription/CopiaPrescricaoJanela.h"
#include "prescription/TravaPrescricao.h"
#include "nursing/frCtrlPaciente.h"
#include "prescription/ContextoPrescricao.h"
#include "prescription/PrescricaoRegras.h"
#include "prescription/ExamesPrescricao.h"
#include "prescription/SecoesPrescricao.h"
#include "ui_Cad_PrescricaoMed.h"

namespace {

// The WHERE line of the header's select.
constexpr int kPrescWhere = 3;
// The program of the window in the rights catalogue (its main-menu item).
const char* const kPrescPrograma = "Prescrição";
// Colours of the number bar: inpatient and emergency.
const char* const kPrescBarraInternado = "#000080";
const char* const kPrescBarraEmergencia = "#c00000";

// The header's columns the window writes.
const char* const kPrescColunas[] = {"CODIGOCPS", "DATAHORA", "A_MEDICOS", "CODIGO", "A_CODIGO1", "EVOLUCAO", "REPOUSO",
                                     "USER1", "DATA1", "USER2", "DATA2", "DATAHORAVALIDADEINI", "DATAHORAVALIDADE", "HORAINICIO",
                                     "TRATAMENTO", "INTERCORRENCIA", "IP", "VERSAO", "PARACASA", "ISOLAMENTO"};

// The state is asked only of an open dataset, so a null or closed one counts as not being edited.
// The two helpers below guard the same way, which lets handlers call them at moments when nothing
// is open.
bool prescEditando(const db::Query* ds) { return ds && ds->active() && (ds->state() == db::State::Edit || ds->state() == db::State::Insert); }

bool prescNavegando(const db::Query* ds) { return ds && ds->active() && ds->state() == db::State::Browse; }

bool prescTemLinha(db::Query* ds) { return ds && ds->active() && !ds->isEmpty(); }

void prescBarra(QWidget* barra, const char* cor)
{
    barra->setStyleSheet(QStringLiteral("QFrame#PanelTopo { background-color: %1; } QFrame#PanelTopo QLabel { color: white; }")
                             .arg(QLatin1String(cor)));
}

// A check box that shows and writes an "S"/"N" column of the header.
void prescLigaMarca(QCheckBox* caixa, db::DataSource* fonte, const char* coluna)
{
    // Both directions are covered: mostra copies the column to the box when the record, a field or
    // the state changes, and a click writes the box to the column. Without a row the box is
    // unchecked and disabled. A value other than "S" shows as unchecked.
    db::DataSet* ds = fonte->editable();
    const auto mostra = [caixa, ds, coluna] {
        const QSignalBlocker b(caixa);
        caixa->setChecked(prescTemLinha(ds) && regra::tx(ds, coluna) == QLatin1String("S"));
        caixa->setEnabled(prescTemLinha(ds));
    };
    QObject::connect(caixa, &QCheckBox::clicked, caixa, ui::guarded([caixa, ds, coluna, mostra] {
                         if (!prescTemLinha(ds)) return mostra();
                         try {
                             if (!prescEditando(ds)) ds->edit();
                             regra::poe(ds, coluna, caixa->isChecked() ? QStringLiteral("S") : QStringLiteral("N"));
                         } catch (...) {
                             // The mouse has already toggled the box when the edit is refused, for
                             // example by the rule for a locked prescription. It goes back to the
                             // stored value before the error travels on to the guard.
                             mostra();
                             throw;
                         }
                         mostra();
                     }));
    QObject::connect(fonte, &db::DataSource::recordChanged, caixa, mostra);
    QObject::connect(fonte, &db::DataSource::fieldChanged, caixa, mostra);
    QObject::connect(fonte, &db::DataSource::stateChanged, caixa, mostra);
}

}  // namespace

// The order matters here. The datasets exist before liga binds controls to them and looks one
// source up by name, and the sections, exams and other parts attach to a window already wired. The
// first prescription is shown after all of them, so that abreItens can load the exams along with
// the items.
TCad_PrescricaoMed::TCad_PrescricaoMed(QWidget* parent) : QWidget(parent), m_ui(std::make_unique<Ui::TCad_PrescricaoMed>())
{
    m_ui->setupUi(this);
    // The actions of its parts (exams, sections) ask for the prescription's rights.
    setProperty("programa", QString::fromUtf8(kPrescPrograma));
    // The menu is shown through a replaceable function, and ActIncluir2Execute treats an unset one
    // as nothing chosen. This default opens it above the Incluir button: the menu's own height
    // plus 5 pixels up from the button's top edge.
    mostraMenu = [this](QMenu* menu) {
        const QPoint onde = m_ui->Incluir->mapToGlobal(QPoint(0, -menu->sizeHint().height() - 5));
        return menu->exec(onde);
    };
    m_ui->xprescricaotravada->setText(QStringLiteral("PRESCRIÇÃO\nTRAVADA"));
    criaDataSets();
    leConfiguracao();
    liga();
    Secoes = new TSecoesPrescricao(this);
    Exames = new TExamesPrescricao(this);
    prescricaoimpressao::Liga(this);
    prescricaocopia::Liga(this);
    // Lock, print, signing and the AI evaluation.
    travaprescricao::Liga(this);
    // Evolutions, vital signs and their chart, antibiotics, history, documents, images.
    contextoprescricao::Liga(this);
    // "Controle": the monitored values of the prescription's attendance, made
    // when the page first shows and given the attendance each time it shows.
    {
        auto* pagina = new QWidget;
        pagina->setObjectName(QStringLiteral("TabControle"));
        auto* layout = new QVBoxLayout(pagina);
        layout->setContentsMargins(0, 0, 0, 0);
        QTabWidget* abas = m_ui->PageControl1;
        abas->addTab(pagina, QStringLiteral("Controle"));
        // The page is the context object, so the connection ends with it. The frame is searched by
        // name among the page's direct children: it is missing on the first visit and found on
        // later ones, so it is built once and only LoadCPS is repeated.
        connect(abas, &QTabWidget::currentChanged, pagina, [this, abas, pagina, layout] {
            if (abas->currentWidget() != pagina) return;
            ui::runGuarded([this, pagina, layout] {
                auto* frame = pagina->findChild<TfrCtrlPaciente*>(QStringLiteral("frCtrlPaciente1"), Qt::FindDirectChildrenOnly);
                if (!frame) {
                    frame = new TfrCtrlPaciente(pagina);
                    frame->setObjectName(QStringLiteral("frCtrlPaciente1"));
                    layout->addWidget(frame, 1);
                    frame->show();
                }
                frame->LoadCPS(atendimentoDoCabecalho());
            });
        });
    }
    // "Monitorização": the PDFs of the prescription's attendance (key "CPS1" +
    // attendance), shown when the company keeps them (parameter LeitorPDF).
    if (LeParametro(QStringLiteral("LeitorPDF")).trimmed() == QLatin1String("S")) {
        auto* pagina = new QWidget;
        pagina->setObjectName(QStringLiteral("PDF"));
        auto* layout = new QVBoxLayout(pagina);
        layout->setContentsMargins(0, 0, 0, 0);
        auto* leitor = new Tfrleitorpdf(pagina);
        leitor->setObjectName(QStringLiteral("frleitorpdf1"));
        layout->addWidget(leitor, 1);
        QTabWidget* abas = m_ui->PageControl1;
        abas->addTab(pagina, QStringLiteral("Monitorização"));
        const auto chaveia = [this, abas, pagina, leitor] {
            if (abas->currentWidget() != pagina) return;
            // Attendance 1234 gives the key "CPS11234"; no attendance gives an empty key. The
            // files are read again only when the key changed or the reader's list is closed,
            // because this also runs at each record change while the page is in front.
            const int cps = atendimentoDoCabecalho();
            const QString chave = cps > 0 ? QStringLiteral("CPS1") + QString::number(cps) : QString();
            if (chave != leitor->IndTabImag || !leitor->Arquivos->active()) leitor->defineOrigem(chave);
        };
        connect(abas, &QTabWidget::currentChanged, pagina, [chaveia] { ui::runGuarded(chaveia); });
        // Another attendance positioned while the page shows: its files.
        connect(DataSource, &db::DataSource::recordChanged, pagina, [chaveia] { ui::runGuarded(chaveia); });
    }
    // These buttons act on a stored prescription, so estadoMudou enables them only while a row is
    // being browsed. They are found by name, and a name the form lacks is skipped.
    for (const char* nome : {"Button6", "BotaoImprimirPrescricao", "BotaoParcial", "BitBtn2", "w_NovoModelo", "btCCIH"})
        if (auto* b = controle<QPushButton>(nome)) m_acoesDaNotaGravada.emplace_back(b);
    // Opens on the newest prescription there is; openers move it.
    mostraUltima();
    m_ui->PageControl1->setCurrentWidget(m_ui->Tela3);
    aplicaOpcoes();
}

TCad_PrescricaoMed::~TCad_PrescricaoMed()
{
    // The sections go before the controls and datasets they hang on.
    delete Secoes;
    Secoes = nullptr;
    delete findChild<TContextoPrescricao*>();
    delete Exames;
    Exames = nullptr;
    // No data source reaches the window's handlers while its controls go
    // (a list closing would redraw a grid already destroyed).
    for (db::DataSource* fonte : findChildren<db::DataSource*>()) fonte->disconnect(this);
    // The items of the list go before the list they follow.
    if (ListaPrescricaoItem) ListaPrescricaoItem->setMasterSource(nullptr);
    // Closing the window in the middle of an edit must not leave the prescription reserved for
    // this station. The guard keeps a database error from escaping the destructor.
    ui::runGuarded([this] {
        if (m_reserva > 0) prescricao::LiberaEdicao(*SGBD()->Fatura, m_reserva);
    });
}

QString TCad_PrescricaoMed::usuario() const { return Sessao().UsuarioEmUso.trimmed(); }

// Returns 0 when no prescription is shown, so callers take a value not above 0 as "no attendance".
int TCad_PrescricaoMed::atendimentoDoCabecalho() const
{
    return prescTemLinha(NotaMed) ? regra::inteiro(NotaMed, "CODIGOCPS") : 0;
}

// ------------------------------------------------------------------ datasets

db::DataSet* TCad_PrescricaoMed::criaItens(const char* nome, const QString& tabela, const char* chave, const QString& ordem, bool regra)
{
    TSGBD& s = *SGBD();
    auto* ds = new db::DataSet(s.Fatura, s.TransFatura, this);
    ds->setObjectName(QLatin1String(nome));
    // NOTAMED2 points to its prescription by A_NOTAMED, the other tables created here by
    // PRESCRICAO. The parameter is called :A_NOTAMED in both cases, so abreItens can set it on
    // every item dataset without knowing the table.
    const QString mestre = tabela == QLatin1String("NOTAMED2") ? QStringLiteral("A_NOTAMED") : QStringLiteral("PRESCRICAO");
    ds->setSql(QStringList{QStringLiteral("SELECT * FROM ") + tabela, QStringLiteral("WHERE ") + mestre + QStringLiteral(" = :A_NOTAMED"),
                           ordem.isEmpty() ? QString() : QStringLiteral("ORDER BY ") + ordem});
    ds->keyFields = QLatin1String(chave);
    ds->setDeleteSql(QStringLiteral("DELETE FROM ") + tabela + QStringLiteral(" WHERE ") + QLatin1String(chave) +
                     QStringLiteral(" = :OLD_") + QLatin1String(chave));
    // One edit rule and one claim for the header and all its items.
    if (regra) {
        ds->beforeEdit = [this](db::DataSet& d) { NotaMedBeforeEdit(d); };
        ds->beforeDelete = [this](db::DataSet& d) { NotaMedBeforeEdit(d); };
    }
    // Save, delete and cancel all lead to LiberaSemEdicao, the first two through gravado, so a
    // claim taken by the before hooks is given back however the edit ends.
    ds->afterPost = [this](db::DataSet& d) { gravado(d, false); };
    ds->afterDelete = [this](db::DataSet& d) { gravado(d, true); };
    ds->afterCancel = [this](db::DataSet&) { LiberaSemEdicao(); };
    return ds;
}

void TCad_PrescricaoMed::criaDataSets()
{
    TSGBD& s = *SGBD();
    NotaMed = new db::DataSet(s.Fatura, s.TransFatura, this);
    NotaMed->setObjectName(QStringLiteral("NotaMed"));
    // The four lines have fixed places: the WHERE is at index 3, the value of kPrescWhere, and
    // mostra overwrites it with the condition it needs. A line added above it means changing that
    // constant too.
    NotaMed->setSql(QStringList{QStringLiteral("SELECT NotaMed.*, Medicos.A_NOME, Medicos.PLANTONISTA, Medicos.DIARISTA, Medicos.ESPECIALISTA"),
                                QStringLiteral("FROM NOTAMED NotaMed"),
                                QStringLiteral("LEFT JOIN MEDICOS Medicos ON (Medicos.A_MEDICOS = NotaMed.A_MEDICOS)"),
                                QStringLiteral("WHERE NotaMed.A_NOTAMED = 0")});
    // One column list feeds both insert and update. CODIGOCPS, for instance, yields ":CODIGOCPS"
    // for the insert and "CODIGOCPS = :CODIGOCPS" for the update. Columns outside the list, such
    // as IMPRESSO and the ones joined from MEDICOS, are not written by these statements even if
    // the dataset shows them.
    QStringList nomes, valores, atribuicoes;
    for (const char* c : kPrescColunas) {
        const QString n = QLatin1String(c);
        nomes << n;
        valores << QLatin1Char(':') + n;
        atribuicoes << n + QStringLiteral(" = :") + n;
    }
    NotaMed->setInsertSql(QStringLiteral("INSERT INTO NOTAMED (A_NOTAMED, ") + nomes.join(QStringLiteral(", ")) +
                          QStringLiteral(") VALUES (:A_NOTAMED, ") + valores.join(QStringLiteral(", ")) + QLatin1Char(')'));
    // HASH goes into the update only, so a change of the header writes back what the row holds in
    // it, while an insert leaves the column out.
    NotaMed->setModifySql(QStringLiteral("UPDATE NOTAMED SET ") + atribuicoes.join(QStringLiteral(", ")) + QStringLiteral(", HASH = :HASH") +
                          QStringLiteral(" WHERE A_NOTAMED = :OLD_A_NOTAMED"));
    NotaMed->setDeleteSql(QStringLiteral("DELETE FROM NOTAMED WHERE A_NOTAMED = :OLD_A_NOTAMED"));
    NotaMed->keyFields = QStringLiteral("A_NOTAMED");
    // The number is drawn when the prescription is stored: two workstations never share one.
    NotaMed->generatorField = {QStringLiteral("A_NOTAMED"), QStringLiteral("GEN_NOTAMED"), 1, db::DataSet::GeneratorField::Apply::OnPost};
    // HORAINICIO is required, and for a new prescription calculaValidade fills it once the
    // attendance is accepted. The two validity limits may stay empty; depoisDeMover later
    // completes a missing start from the end.
    const struct {
        const char* nome;
        const char* rotulo;
        const char* formato;
        bool obrigatorio;
    } campos[] = {{"CODIGOCPS", "Atendimento", nullptr, true},
                  {"A_MEDICOS", "Profissional", nullptr, true},
                  {"DATAHORA", "Data/Hora", "dd/MM/yyyy hh:mm", true},
                  {"HORAINICIO", "Hora do Inicio do Aprazamento", nullptr, true},
                  {"DATAHORAVALIDADE", "Validade", "dd/MM/yyyy hh:mm", false},
                  {"DATAHORAVALIDADEINI", "Inicio da Prescrição", "dd/MM/yyyy hh:mm", false}};
    for (const auto& c : campos) {
        db::Field* f = NotaMed->addField(QLatin1String(c.nome));
        f->displayLabel = QString::fromUtf8(c.rotulo);
        f->required = c.obrigatorio;
        if (c.formato) {
            f->displayFormat = QLatin1String(c.formato);
            f->editMask = QStringLiteral("!99/99/9999  99:99;1;_");
        }
    }
    DataSource = new db::DataSource(NotaMed, this);
    DataSource->setObjectName(QStringLiteral("DataSource"));

    NotaMed->onNewRecord = [this](db::DataSet& ds) {
        // This number is provisional, for the screen while the header is typed. beforePost clears
        // it and the generator draws the one that is stored, so it must not be used as a key
        // before the post.
        regra::poe(&ds, "A_NOTAMED", static_cast<int>(ProximoCodigo(QStringLiteral("GEN_NOTAMED"))));
        const QString medico = Dados()->medicoatualsistema.trimmed();
        // Both an empty text and "0" mean that no physician is set for the session; the field then
        // stays empty and, being required, has to be chosen before saving.
        if (!medico.isEmpty() && medico != QLatin1String("0")) regra::poe(&ds, "A_MEDICOS", medico.toInt());
        const QDateTime agora = QDateTime::currentDateTime();
        regra::poe(&ds, "DATAHORA", agora);
        regra::poe(&ds, "REPOUSO", QStringLiteral("No Leito"));
        for (const char* c : {"CODIGO", "A_CODIGO1", "USER1"}) regra::poe(&ds, c, usuario().toInt());
        regra::poe(&ds, "DATA1", agora);
        regra::poe(&ds, "VERSAO", Arquivos::VersaoSistema.left(20));
        regra::poe(&ds, "IP", Arquivos::IPEstacao.left(16));
        regra::poe(&ds, "TRATAMENTO", 0);
        regra::poe(&ds, "PARACASA", QStringLiteral("N"));
        regra::poe(&ds, "INTERCORRENCIA", QStringLiteral("N"));
        // A first proposal of the validity, computed as if the day had no earlier prescription
        // (the 0); calculaValidade replaces it once the attendance is known. The parameter is read
        // again for HORAINICIO because xinicioprescricao may by now hold the hour of some
        // patient's first prescription, which calculaValidade writes there.
        if (!xinicioprescricao.trimmed().isEmpty()) {
            const prescricao::Validade v = prescricao::ValidadeSeguinte(xinicioprescricao.trimmed().toInt(), 0, agora);
            regra::poe(&ds, "DATAHORAVALIDADEINI", v.inicio);
            regra::poe(&ds, "DATAHORAVALIDADE", v.fim);
            const QString p = LeParametro(QStringLiteral("inicioprescricao")).trimmed();
            if (!p.isEmpty()) regra::poe(&ds, "HORAINICIO", p.toInt());
        }
    };
    // Author and time of the last change are stamped as soon as the edit begins, so they are part
    // of the same update. The creator's USER1 and DATA1 stay as onNewRecord set them.
    NotaMed->afterEdit = [this](db::DataSet& ds) {
        regra::poe(&ds, "USER2", usuario().toInt());
        regra::poe(&ds, "DATA2", QDateTime::currentDateTime());
    };
    NotaMed->beforeEdit = [this](db::DataSet& ds) { NotaMedBeforeEdit(ds); };
    NotaMed->beforeDelete = [this](db::DataSet& ds) { NotaMedBeforeEdit(ds); };
    NotaMed->beforePost = [this](db::DataSet& ds) {
        // onNewRecord writes 0 as the treatment, so where treatments are in use a prescription
        // cannot be stored until one is chosen or filled in by validaAtendimento.
        if (habTratamentoPresc == QLatin1String("S") && regra::inteiro(&ds, "TRATAMENTO") == 0)
            regra::recusa(ui::MsgKind::Error, QStringLiteral("Favor selecionar um tratamento"));
        // The provisional number is dropped so that the generator, applied on post, supplies the
        // final one. For this reason gravado looks in insertedKey when the field itself is still
        // null.
        if (ds.state() == db::State::Insert) ds.fieldByName(QStringLiteral("A_NOTAMED"))->clear();
    };
    NotaMed->afterPost = [this](db::DataSet& ds) { gravado(ds, false); };
    NotaMed->afterDelete = [this](db::DataSet& ds) { gravado(ds, true); };
    NotaMed->afterCancel = [this](db::DataSet&) { LiberaSemEdicao(); };
    NotaMed->addField(QStringLiteral("CODIGOCPS"))->onValidate = [this](db::Field& f) { validaAtendimento(f.value()); };
    NotaMed->addField(QStringLiteral("A_MEDICOS"))->onValidate = [this](db::Field& f) { validaMedico(f.value()); };
    NotaMed->addField(QStringLiteral("DATAHORA"))->onValidate = [](db::Field& f) {
        if (f.isNull()) return;
        // The limit is midnight at the start of the third day ahead. If today is the 10th, the
        // 12th at 23:59 passes, the 13th at 00:00 still passes and the 13th at 00:01 is refused.
        if (f.asDateTime() > QDateTime(QDate::currentDate().addDays(3), QTime(0, 0)))
            regra::recusa(ui::MsgKind::Error, QStringLiteral("Impossivel Prescrição c/ data\rmuito superior a hoje."));
    };
    NotaMed->addField(QStringLiteral("HORAINICIO"))->onValidate = [](db::Field& f) {
        // An empty hour passes this check and is caught on post instead, where the field is
        // required.
        if (f.isNull()) return;
        const int h = f.asInteger();
        if (h < 0 || h > 23) regra::recusa(ui::MsgKind::Warning, QStringLiteral("Não é possivel o horário especificado somente de 0 a 23"));
    };

    NotaMed2 = criaItens("NotaMed2", QStringLiteral("NOTAMED2"), "SEQUENCIA", QStringLiteral("ORDEM, SEQUENCIA"));
    NotaMed4 = criaItens("NotaMed4", QStringLiteral("NOTAMED4"), "SEQUENCIA");
    NotaMed5 = criaItens("NotaMed5", QStringLiteral("NOTAMED5"), "SEQUENCIA");
    NotaMed6 = criaItens("NotaMed6", QStringLiteral("NOTAMED6"), "SEQUENCIA");
    NotaMed8 = criaItens("NotaMed8", QStringLiteral("NOTAMED8"), "SEQUENCIA");
    NotaMed9 = criaItens("NotaMed9", QStringLiteral("NOTAMED9"), "SEQUENCIA");
    NotaMed10 = criaItens("NotaMed10", QStringLiteral("NOTAMED10"), "SEQUENCIA");
    NotaMed12 = criaItens("NotaMed12", QStringLiteral("NOTAMED12"), "SEQUENCIA", QStringLiteral("SEQUENCIA"));
    // The free-text items have no edit rule of their own.
    NotaMed13 = criaItens("NotaMed13", QStringLiteral("NOTAMED13"), "SEQUENCIA", QString(), false);
    NotaMedDieta = criaItens("NotaMedDieta", QStringLiteral("NOTAMEDDIETA"), "CODIGO");
    ligaMedicacoes();

    ListaPrescricao = new db::Query(s.Fatura, s.TransFatura, this);
    ListaPrescricao->setObjectName(QStringLiteral("ListaPrescricao"));
    ListaPrescricao->keyFields = QStringLiteral("A_NOTAMED");
    // The WHERE stands at index 4 of these lines, and abreLista overwrites it with a filter by
    // attendance or by patient. The join with CPS1 serves the second case, whose condition is on
    // C1.CODIGOPAC.
    ListaPrescricao->setSql(QStringList{
        QStringLiteral("SELECT NotaMed.A_NOTAMED, NotaMed.A_MEDICOS, NotaMed.PARACASA, NotaMed.CODIGOCPS, NotaMed.A_CODIGO1, NotaMed.CODIGO, "
                       "NotaMed.DATAHORA, COALESCE(NotaMed.IMPRESSO, '') AS IMPRESSO, M.A_NOME,"),
        QStringLiteral("NotaMed.DATAHORAVALIDADEINI, NotaMed.DATAHORAVALIDADE, NotaMed.ISOLAMENTO, COALESCE(NotaMed.INTERCORRENCIA, '') AS "
                       "INTERCORRENCIA, NotaMed.VERSAO, NotaMed.IP, NotaMed.HORAINICIO, C1.CODIGOPLA"),
        QStringLiteral("FROM NOTAMED NotaMed LEFT JOIN MEDICOS M ON (M.A_MEDICOS = NotaMed.A_MEDICOS)"),
        QStringLiteral("INNER JOIN CPS1 C1 ON (C1.CODIGOCPS = NotaMed.CODIGOCPS)"), QStringLiteral("WHERE NotaMed.CODIGOCPS=:CODIGOCPS"),
        QStringLiteral("ORDER BY NotaMed.A_NOTAMED DESC")});
    auto* xLista = new db::DataSource(ListaPrescricao, this);
    xLista->setObjectName(QStringLiteral("xListaPrescricao"));
    ListaPrescricaoItem = new db::Query(s.Fatura, s.TransFatura, this);
    ListaPrescricaoItem->setObjectName(QStringLiteral("ListaPrescricaoItem"));
    // The parameter a_notamed takes its value from the current row of the list through the master
    // source, so moving in the list changes the items below it.
    ListaPrescricaoItem->setSql(QStringLiteral("select * from prescricao(:a_notamed)"));
    ListaPrescricaoItem->setMasterSource(xLista);
    ListaPrescricaoTodas = new db::Query(s.Fatura, s.TransFatura, this);
    ListaPrescricaoTodas->setObjectName(QStringLiteral("ListaPrescricaoTodas"));
    ListaPrescricaoTodas->keyFields = QStringLiteral("A_NOTAMED");
    // The last two calendar days of all patients: CURRENT_DATE - 1 carries no time, so the list
    // begins just after midnight at the start of yesterday.
    ListaPrescricaoTodas->setSql(QStringList{
        QStringLiteral("SELECT NotaMed.A_NOTAMED, NotaMed.PARACASA, NotaMed.A_MEDICOS, NotaMed.CODIGOCPS, NotaMed.A_CODIGO1, NotaMed.CODIGO, "
                       "NotaMed.DATAHORA, NotaMed.IMPRESSO, P.A_NOME AS NOMEPACIENTE, M.A_NOME,"),
        QStringLiteral("NotaMed.DATAHORAVALIDADEINI, NotaMed.DATAHORAVALIDADE, COALESCE(NotaMed.ISOLAMENTO, '') AS ISOLAMENTO, "
                       "COALESCE(NotaMed.INTERCORRENCIA, '') AS INTERCORRENCIA, NotaMed.VERSAO, NotaMed.IP, NotaMed.HORAINICIO"),
        QStringLiteral("FROM NOTAMED NotaMed INNER JOIN CPS1 C1 ON (C1.CODIGOCPS = NotaMed.CODIGOCPS)"),
        QStringLiteral("INNER JOIN PACIENTE P ON (P.CODIGOPAC = C1.CODIGOPAC) LEFT JOIN MEDICOS M ON (M.A_MEDICOS = NotaMed.A_MEDICOS)"),
        QStringLiteral("WHERE NotaMed.DATAHORA > (CURRENT_DATE - 1)"), QStringLiteral("ORDER BY NotaMed.A_NOTAMED DESC")});
    for (db::Query* q : {ListaPrescricao, ListaPrescricaoTodas})
        for (const char* c : {"DATAHORA", "DATAHORAVALIDADEINI", "DATAHORAVALIDADE"})
            q->addField(QLatin1String(c))->displayFormat = QStringLiteral("dd/MM/yyyy hh:mm");

    CPSTRATAMENTO = new db::Query(s.Fatura, s.TransFatura, this);
    CPSTRATAMENTO->setObjectName(QStringLiteral("CPSTRATAMENTO"));
    // One treatment can occur in several INTER2 rows of an attendance, hence DISTINCT. The count
    // matters: validaAtendimento fills in the treatment by itself only when exactly one record
    // comes back.
    CPSTRATAMENTO->setSql(QStringList{QStringLiteral("SELECT DISTINCT TRATAMENTO.NOME, TRATAMENTO.TRATAMENTO, TRATAMENTO.UNIDADENEGOCIO"),
                                      QStringLiteral("FROM INTER2 INNER JOIN TRATAMENTO ON (TRATAMENTO.TRATAMENTO = INTER2.TRATAMENTO)"),
                                      QStringLiteral("where inter2.codigoint = :CPS and tratamento.prescricao='S' AND Inter2.FATURANO = 0 "
                                                     "and (Inter2.A_DATAFIM is null)"),
                                      QStringLiteral("ORDER BY TRATAMENTO.NOME")});
}

// ------------------------------------------------------------------ configuration

void TCad_PrescricaoMed::leConfiguracao()
{
    // These values are read once, when the window is built, so a changed parameter reaches only
    // windows opened later. inicioprescricao is the exception: onNewRecord and calculaValidade
    // read it afresh.
    ModificaProntuarioPresc = LeParametro(QStringLiteral("ModificaProntuarioPresc")).trimmed();
    xinicioprescricao = LeParametro(QStringLiteral("inicioprescricao")).trimmed();
    intervaloprescricao = LeParametro(QStringLiteral("intervaloprescricao")).trimmed();
    habTratamentoPresc = LeParametro(QStringLiteral("habTratamentoPresc")).trimmed();
    PrescricaoHoraAprazamento = LeParametro(QStringLiteral("PrescricaoHoraAprazamento")).trimmed();
    // Unless the parameter is exactly "S", the two validity fields can be seen but not typed in;
    // calculaValidade still writes them through the dataset.
    const bool altera = LeParametro(QStringLiteral("alteravalidadeprescricao")).trimmed() == QLatin1String("S");
    m_ui->DBEdit2->setReadOnly(!altera);
    m_ui->DBEdit4->setReadOnly(!altera);
    const bool tratamento = habTratamentoPresc == QLatin1String("S");
    for (QWidget* w : {static_cast<QWidget*>(m_ui->LabelTratamento), static_cast<QWidget*>(m_ui->w_Tratamento),
                       static_cast<QWidget*>(m_ui->dbTratamento)})
        w->setVisible(tratamento);
    // The three display parameters below work the other way round from the ones above: only an "N"
    // hides the control, so a parameter that was never filled in leaves it visible.
    const bool observacoes = LeParametro(QStringLiteral("ExibeCampoPrescOBS")).trimmed() != QLatin1String("N");
    m_ui->PanelObservacoes->setVisible(observacoes);
    m_ui->BotaoApache->setVisible(LeParametro(QStringLiteral("ExibeBotaoPrescApache")).trimmed() != QLatin1String("N"));
    if (LeParametro(QStringLiteral("ExibeTabPrescFisio")).trimmed() == QLatin1String("N"))
        m_ui->PageControl1->setTabVisible(m_ui->PageControl1->indexOf(m_ui->TabControles), false);
}

// ------------------------------------------------------------------ wiring

void TCad_PrescricaoMed::liga()
{
    // The column of each edit comes from the dynamic property "campo" set in the form. A new edit
    // in this list needs that property, or it would be bound to an empty field name.
    for (ui::DBEdit* e : {m_ui->DBEdit1, m_ui->w_DataHora, m_ui->w_Paciente, m_ui->w_Medico, m_ui->DBEdit3, m_ui->DBEdit2, m_ui->DBEdit4}) {
        e->setDataSource(DataSource);
        e->setDataField(e->property("campo").toString());
    }
    m_ui->w_Laudo->setDataSource(DataSource);
    m_ui->w_Laudo->setDataField(QStringLiteral("EVOLUCAO"));
    prescLigaMarca(m_ui->DBCheckBox1, DataSource, "INTERCORRENCIA");
    prescLigaMarca(m_ui->DBCheckBox2, DataSource, "PARACASA");

    const auto itens = [this](ui::DBGrid* g, db::DataSet* ds, const QList<ui::GridColumn>& colunas) {
        g->setDataSource(new db::DataSource(ds, this));
        g->setColumns(colunas);
        g->setEditable(false);
        LigaPintaLinhasGrade(*g);
    };
    const auto c = [](const char* campo, const char* titulo, int largura) {
        return ui::GridColumn{QLatin1String(campo), QString::fromUtf8(titulo), largura};
    };
    itens(m_ui->DBGrid2, NotaMed2, {c("ESTADO", "*", 44), c("ORDEM", "Ordem", 40), c("A_KITS", "Itens", 50), c("MEDICAMENT", "Descrição", 260),
                                    c("DILUENTE", "Diluente", 130), c("QUANTIDADE", "Quant.", 45), c("POSOLOGIA", "Posologia", 90),
                                    c("SENECESSARIO", "Se Necessário", 70), c("VIA", "Via  de Adm.", 90), c("SUSPENSO", "Suspenso", 60),
                                    c("OBS", "Observação", 120), c("DIA", "Dia", 35), c("COMPACIENTE", "c/ Pac.", 45), c("SMS", "SMS", 35)});
    ligaGradeMedicacoes();
    ligaCaixasMedicacao();

    // The source was created and named in criaDataSets, so that method must run before this one;
    // otherwise the lookup gives null and the connection further down has no sender.
    auto* xLista = findChild<db::DataSource*>(QStringLiteral("xListaPrescricao"));
    const QList<ui::GridColumn> colunasLista{c("PARACASA", "*", 24),
                                             c("A_NOTAMED", "Prescrição", 70),
                                             c("CODIGOCPS", "Atendimento", 80),
                                             c("DATAHORA", "Data/Hora", 115),
                                             c("A_MEDICOS", "Prof.", 50),
                                             c("A_NOME", "Profissional", 200),
                                             c("IMPRESSO", "Travada", 55),
                                             c("DATAHORAVALIDADEINI", "Início", 115),
                                             c("DATAHORAVALIDADE", "Validade", 115),
                                             c("ISOLAMENTO", "Isolamento", 90),
                                             c("INTERCORRENCIA", "Intercorrência", 85),
                                             c("VERSAO", "Versão", 60),
                                             c("IP", "IP", 90)};
    m_ui->GridListaPrescricoes->setDataSource(xLista);
    m_ui->GridListaPrescricoes->setColumns(colunasLista);
    // Rows of another attendance of the patient in red, odd rows banded.
    m_ui->GridListaPrescricoes->onDrawColumnCell = [this](QPainter* p, const QStyleOptionViewItem& opcao, int linha, db::Field* f) {
        QStyleOptionViewItem o = OpcaoPintaLinhasGrade(*m_ui->GridListaPrescricoes, opcao, linha);
        const bool selecionada = opcao.state & QStyle::State_Selected;
        // Rows count from 0 here, so the blue falls on the first, third and fifth lines and white
        // on those between. A selected row keeps the brush it came with.
        if (!selecionada) o.backgroundBrush = linha % 2 == 0 ? QColor(0xD8, 0xE6, 0xFA) : QColor(Qt::white);
        // The comparison is with the prescription on screen, so red text can only appear when the
        // list is filled by patient, with w_TodosAtendimentos checked.
        const int cps = m_ui->GridListaPrescricoes->valueAt(linha, QStringLiteral("CODIGOCPS")).toInt();
        if (cps != atendimentoDoCabecalho()) o.palette.setColor(QPalette::Text, Qt::red);
        const QVariant v = m_ui->GridListaPrescricoes->valueAt(linha, f->fieldName());
        QString texto = f->dataSet()->displayTextAt(linha, f->index());
        // These two columns hold a letter: "S" becomes a tick, and any other value, null included,
        // an empty cell.
        if ((f->fieldName() == QLatin1String("IMPRESSO") || f->fieldName() == QLatin1String("PARACASA")))
            texto = v.toString().trimmed() == QLatin1String("S") ? QStringLiteral("✔") : QString();
        p->fillRect(o.rect, o.backgroundBrush);
        p->setPen(selecionada ? o.palette.color(QPalette::HighlightedText) : o.palette.color(QPalette::Text));
        p->drawText(o.rect.adjusted(3, 0, -3, 0), Qt::AlignVCenter | Qt::AlignLeft, texto);
        return true;
    };
    auto* xItens = new db::DataSource(ListaPrescricaoItem, this);
    xItens->setObjectName(QStringLiteral("xListaPrescricaoItem"));
    m_ui->DBGrid21->setDataSource(xItens);
    auto* xTodas = new db::DataSource(ListaPrescricaoTodas, this);
    xTodas->setObjectName(QStringLiteral("xListaPrescricaoTodas"));
    m_ui->DBGrid16->setDataSource(xTodas);
    m_ui->DBGrid16->setColumns({c("PARACASA", "*", 24), c("A_NOTAMED", "Prescrição", 70), c("DATAHORA", "Data/Hora", 115),
                                c("NOMEPACIENTE", "Paciente", 230), c("A_MEDICOS", "Prof.", 50), c("A_NOME", "Profissional", 190),
                                c("IMPRESSO", "Travada", 55), c("DATAHORAVALIDADEINI", "Início", 115), c("DATAHORAVALIDADE", "Validade", 115),
                                c("ISOLAMENTO", "Isolamento", 80), c("INTERCORRENCIA", "Intercorrência", 85), c("VERSAO", "Versão", 60),
                                c("IP", "IP", 90)});
    LigaPintaLinhasGrade(*m_ui->DBGrid16);
    // Ends with the grid: the list outlives it when the window closes on its tab.
    connect(xLista, &db::DataSource::recordChanged, m_ui->DBGrid21, ui::guarded([this] {
                if (!prescTemLinha(ListaPrescricao)) return;
                const QVariant h = ListaPrescricao->fieldByName(QStringLiteral("HORAINICIO"))->value();
                // The first hour comes from the first source that has one: the prescription's own
                // HORAINICIO, then xinicioprescricao if it is a number, then the station's
                // configuration, then 10. With none set and two-hour steps, the titles run 10, 12
                // and so on to 24, then 02 to 08.
                int inicio = 0;
                if (!h.isNull()) inicio = h.toInt();
                else {
                    const QString cfg = Arquivos::IniConfig ? Arquivos::IniConfig->readString(QStringLiteral("prescricao"), QStringLiteral("inicio"))
                                                            : QString();
                    bool ok = false;
                    inicio = xinicioprescricao.toInt(&ok);
                    if (xinicioprescricao.isEmpty() || !ok) inicio = cfg.trimmed().isEmpty() ? 10 : cfg.trimmed().toInt();
                }
                QList<ui::GridColumn> colunas{{QStringLiteral("ESTADO"), QStringLiteral(" "), 44},
                                              {QStringLiteral("DESCRICAO"), QStringLiteral("Descrição"), 300},
                                              {QStringLiteral("SENECESSARIO"), QStringLiteral("S/N"), 30}};
                // Under each hour the state of its slot, drawn as a picture.
                const QStringList horas = TitulosHorarios(inicio, intervaloprescricao == QLatin1String("1"));
                // Title and slot are matched by position alone: horas[0] heads OK1 and horas[11]
                // heads OK12. TitulosHorarios must therefore go on returning twelve entries.
                for (int i = 0; i < 12; ++i) colunas << ui::GridColumn{QStringLiteral("OK%1").arg(i + 1), horas[i], 30};
                colunas << ui::GridColumn{QStringLiteral("OBS"), QStringLiteral("Observação Médica"), 200}
                        << ui::GridColumn{QStringLiteral("OBS1"), QStringLiteral("Observação de Enfermagem"), 200};
                m_ui->DBGrid21->setColumns(colunas);
            }));

    estado = new ui::RecordWindow(this, DataSource);
    estado->setObjectName(QStringLiteral("estadoRegistro"));
    estado->setButtons(m_ui->Incluir, m_ui->Alterar, m_ui->Excluir, m_ui->Confirmar, m_ui->NaoConfirmar);
    estado->setStatusLabel(m_ui->Estado);
    // Every action runs through the window's own handler, which checks the right.
    for (QPushButton* b : {m_ui->Incluir, m_ui->Alterar, m_ui->Excluir, m_ui->Confirmar, m_ui->NaoConfirmar}) b->disconnect();
    const auto clique = [this](QPushButton* b, std::function<void()> fn) { connect(b, &QPushButton::clicked, this, ui::guarded(std::move(fn))); };
    clique(m_ui->Incluir, [this] { ActIncluir2Execute(); });
    clique(m_ui->Alterar, [this] { ActEditarExecute(); });
    clique(m_ui->Excluir, [this] { ExcluirClick(); });
    clique(m_ui->Confirmar, [this] { ActGravarExecute(); });
    clique(m_ui->NaoConfirmar, [this] { ActCancelarExecute(); });
    const QPushButton* nav[] = {m_ui->Button1, m_ui->Button2, m_ui->Button3, m_ui->Button4};
    // The four buttons pass 1 to 4 to Button1Click, which reads them as first, previous, next and
    // newest.
    for (int i = 0; i < 4; ++i) clique(const_cast<QPushButton*>(nav[i]), [this, i] { Button1Click(i + 1); });
    clique(m_ui->BotaoCodigo, [this] { BotaoCodigoClick(); });
    for (QPushButton* b : {m_ui->Presc1, m_ui->Presc2, m_ui->Presc3, m_ui->SpeedButton2, m_ui->SpeedButton3, m_ui->SpeedButton4,
                           m_ui->SpeedButton5, m_ui->SpeedButton6}) {
        // An empty memory shows what it is for; a kept number shows beside it.
        b->setIcon(style()->standardIcon(QStyle::SP_DialogSaveButton));
        // The button itself is captured because its caption is the memory: Presc1Click stores the
        // number there and reads it back.
        clique(b, [this, b] { Presc1Click(b); });
    }
    clique(m_ui->BotaoAuditoria, [this] { BotaoAuditoriaClick(); });
    clique(m_ui->SB2, [this] { SB2Click(); });
    // The attendance of the prescription picked on the bed map, as the lookup writes it.
    m_ui->SpeedButton8->show();
    clique(m_ui->SpeedButton8, [this] {
        if (!prescEditando(NotaMed)) return;
        const qint64 codigo = EscolheInternado(this);
        // The state is tested again because the map runs its own event loop, and the edit may have
        // ended before it closes.
        if (codigo > 0 && prescEditando(NotaMed)) regra::poe(NotaMed, "CODIGOCPS", codigo);
    });
    clique(m_ui->SpeedButton1, [this] { SpeedButton1Click(); });
    clique(m_ui->SpinButton1Up, [this] { SpinButton1UpClick(); });
    clique(m_ui->SpinButton1Down, [this] { SpinButton1DownClick(); });
    clique(m_ui->SpeedButton14, [this] { SpeedButton14Click(); });
    clique(m_ui->BitBtn85, [this] { BitBtn85Click(); });
    clique(m_ui->BotaoVoltar, [this] { BotaoVoltarClick(); });
    clique(m_ui->BotaoCovid, [this] { BotaoCovidClick(); });
    clique(m_ui->BotaoOPME, [this] { BotaoOPMEClick(); });
    // The APACHE protocols of the prescription shown.
    clique(m_ui->BotaoApache, [this] {
        if (NotaMed->active() && !NotaMed->isEmpty()) AbreApache(this, regra::inteiro(NotaMed, "A_NOTAMED"));
    });
    // The vital-signs sheet of the attendance shown, for a period asked first.
    clique(m_ui->BotaoSV, [this] {
        auto* filtro = ui::dialogoProprio<TFiltroSinaisVitaes>(this);
        filtro->codigopac = m_ui->w_Paciente->text().trimmed();
        filtro->exec();
    });
    clique(m_ui->BtnSintomatico, [this] { BtnSintomaticoClick(); });
    clique(m_ui->btnPacienteNormal, [this] { btnPacienteNormalClick(); });
    clique(m_ui->SpeedButton21, [this] { SpeedButton21Click(); });
    connect(m_ui->w_TodosAtendimentos, &QCheckBox::clicked, this, ui::guarded([this] { w_TodosAtendimentosClick(); }));
    connect(m_ui->GridListaPrescricoes, &QAbstractItemView::doubleClicked, this, ui::guarded([this] { GridListaPrescricoesDblClick(); }));
    connect(m_ui->DBGrid16, &QAbstractItemView::doubleClicked, this, ui::guarded([this] { DBGrid16DblClick(); }));
    connect(m_ui->PageControl1, &QTabWidget::currentChanged, this, ui::guarded([this] { abaMudou(); }));
    // activated is emitted for a choice made by the user, not for setCurrentIndex, so refilling
    // the combo in reabreTratamentos writes nothing. A choice made while browsing starts the edit
    // here, and with it the edit rule and the claim.
    connect(m_ui->dbTratamento, &QComboBox::activated, this, [this](int i) {
        ui::runGuarded([this, i] {
            const QVariant codigo = m_ui->dbTratamento->itemData(i);
            m_ui->w_Tratamento->setText(codigo.toString());
            if (!prescTemLinha(NotaMed)) return;
            if (!prescEditando(NotaMed)) NotaMed->edit();
            regra::poe(NotaMed, "TRATAMENTO", codigo.toInt());
        });
    });
    // An unknown code gives index -1, which empties the combo and leaves the stored treatment as
    // it is. Unlike the combo, the typed code does not start an edit: it is written only if one is
    // already under way.
    connect(m_ui->w_Tratamento, &QLineEdit::editingFinished, this, ui::guarded([this] {
                const int i = m_ui->dbTratamento->findData(m_ui->w_Tratamento->text().trimmed().toInt());
                m_ui->dbTratamento->setCurrentIndex(i);
                if (i >= 0 && prescTemLinha(NotaMed) && prescEditando(NotaMed))
                    regra::poe(NotaMed, "TRATAMENTO", m_ui->dbTratamento->itemData(i).toInt());
            }));
    connect(DataSource, &db::DataSource::stateChanged, this, [this] { ui::runGuarded([this] { estadoMudou(); }); });
    connect(DataSource, &db::DataSource::recordChanged, this, [this] { ui::runGuarded([this] { dadosMudaram(); }); });
    // A typed field redraws the header; the attendance and the intercurrence redraw the patient panel too.
    connect(DataSource, &db::DataSource::fieldChanged, this, [this](db::Field* f) {
        // painelPaciente queries the database, so typing in the other fields redraws only the
        // header and the buttons.
        const bool painel = f && (f->fieldName() == QLatin1String("CODIGOCPS") || f->fieldName() == QLatin1String("INTERCORRENCIA"));
        ui::runGuarded([this, painel] { dadosMudaram(painel); });
    });

    m_ui->Image2->installEventFilter(this);
    m_ui->w_Paciente->installEventFilter(this);
    m_ui->w_Medico->installEventFilter(this);
    m_ui->DBEdit3->installEventFilter(this);
    const auto atalho = [this](const QKeySequence& tecla, std::function<void()> fn) {
        auto* a = new QShortcut(tecla, this);
        // The shortcut acts only while the focus is in this window or one of its children, so the
        // same keys stay free for other windows of the main frame.
        a->setContext(Qt::WidgetWithChildrenShortcut);
        connect(a, &QShortcut::activated, this, ui::guarded(std::move(fn)));
    };
    // The jump is refused while the header is being edited, because mostra cancels a pending edit
    // without asking.
    atalho(QKeySequence(Qt::Key_F6), [this] {
        if (prescNavegando(NotaMed) || !NotaMed->active()) BotaoCodigoClick();
    });
    atalho(QKeySequence(Qt::Key_F12), [this] { BotaoAuditoriaClick(); });
    // The key follows the button: when state or rights have disabled Incluir, the shortcut does
    // nothing. The next three shortcuts follow their buttons in the same way.
    atalho(QKeySequence(Qt::CTRL | Qt::Key_N), [this] {
        if (m_ui->Incluir->isEnabled()) ActIncluir2Execute();
    });
    atalho(QKeySequence(Qt::CTRL | Qt::Key_E), [this] {
        if (m_ui->Alterar->isEnabled()) ActEditarExecute();
    });
    atalho(QKeySequence(Qt::CTRL | Qt::Key_G), [this] {
        if (m_ui->Confirmar->isEnabled()) ActGravarExecute();
    });
    atalho(QKeySequence(Qt::Key_Escape), [this] {
        if (m_ui->NaoConfirmar->isEnabled()) ActCancelarExecute();
    });
    m_memorias.clear();
}

bool TCad_PrescricaoMed::eventFilter(QObject* o, QEvent* e)
{
    if (e->type() == QEvent::KeyPress) {
        const int tecla = static_cast<QKeyEvent*>(e)->key();
        // Space opens the search only while the field is empty; once something is typed it reaches
        // the field as an ordinary key. Returning true keeps the key that opened the search from
        // being typed as well.
        if (o == m_ui->w_Paciente && (tecla == Qt::Key_F1 || (tecla == Qt::Key_Space && m_ui->w_Paciente->text().trimmed().isEmpty()))) {
            ui::runGuarded([this] { SB2Click(); });
            return true;
        }
        if ((o == m_ui->w_Medico || o == m_ui->DBEdit3) && tecla == Qt::Key_F1) {
            ui::runGuarded([this] { SpeedButton1Click(); });
            return true;
        }
    }
    // The event is not consumed here: the edit still gets its own focus handling after the
    // warnings of w_PacienteExit have run.
    if (e->type() == QEvent::FocusOut && o == m_ui->w_Paciente) ui::runGuarded([this] { w_PacienteExit(); });
    if (o == m_ui->Image2 && e->type() == QEvent::MouseButtonRelease) ui::runGuarded([this] { Image2Click(); });
    if (o == m_ui->Image2 && e->type() == QEvent::Leave) m_ui->Image2->setToolTip(QString());
    return QWidget::eventFilter(o, e);
}

void TCad_PrescricaoMed::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    ui::runGuarded([this] { AplicaDireitos(); });
}

bool TCad_PrescricaoMed::event(QEvent* e)
{
    // The shared exam-request and appointment rules know when the prescription is the active window.
    if (e->type() == QEvent::WindowActivate) {
        Dados()->VemPrescricao = true;
        ui::runGuarded([this] { AplicaDireitos(); });
        ui::runGuarded([this] { FormActivate(); });
    } else if (e->type() == QEvent::WindowDeactivate) {
        Dados()->VemPrescricao = false;
    }
    return QWidget::event(e);
}

void TCad_PrescricaoMed::AplicaDireitos()
{
    // estadoMudou has to follow, since it applies the new permissions through estado->update() and
    // then narrows them further for an empty dataset.
    estado->setAllowed(direito("INCLUIR"), direito("ALTERAR"), direito("EXCLUIR"));
    estadoMudou();
}

// ------------------------------------------------------------------ rights

bool TCad_PrescricaoMed::direito(const char* coluna)
{
    // The one check decides, the administrator included; the rights row it
    // positions says what the user may do in the window.
    const QString programa = QString::fromUtf8(kPrescPrograma);
    if (!ChecaAcessoPrograma(programa, 1, 1, -1, QStringLiteral("F"))) return false;
    db::DataSet* acesso = DadosUsuarios()->Acesso;
    // The rights dataset is shared, so its row counts only when it belongs to this window's
    // program. Without such a row the access check above is enough; with one, the column asked for
    // must be "S".
    const bool linha = acesso && acesso->active() && !acesso->isEmpty() && regra::tx(acesso, "PROGRAMA") == programa;
    return !linha || regra::tx(acesso, coluna) == QLatin1String("S");
}

void TCad_PrescricaoMed::exigeDireito(const char* coluna, const QString& texto)
{
    // Callers place this first and carry on without testing a result: they rely on recusa leaving
    // by an exception, which ends the action at the guard.
    if (direito(coluna)) return;
    regra::recusa(ui::MsgKind::Warning, texto);
}

// ------------------------------------------------------------------ showing a prescription

void TCad_PrescricaoMed::mostra(const QString& where, const QVariant& chave)
{
    // A pending edit of the header is dropped first, so callers that must not lose typed data
    // check or ask beforehand. If an item is still being edited the claim survives this release;
    // abreItens then cancels the item, and its cancel hook releases the claim.
    if (prescEditando(NotaMed)) NotaMed->cancel();
    LiberaSemEdicao();
    NotaMed->close();
    NotaMed->setSqlLine(kPrescWhere, where);
    // Conditions without a parameter, such as the one for the newest prescription, come with an
    // invalid key, and NAV_NOTA is then left alone. A null key would still count as given only if
    // the variant is valid.
    if (chave.isValid()) NotaMed->setParam(QStringLiteral("NAV_NOTA"), chave);
    NotaMed->open();
    abreItens();
}

void TCad_PrescricaoMed::mostraUltima()
{
    mostra(QStringLiteral("WHERE NotaMed.A_NOTAMED = (SELECT MAX(A_NOTAMED) FROM NOTAMED)"));
}

void TCad_PrescricaoMed::abreItens()
{
    for (db::DataSet* ds : {NotaMed2, NotaMed4, NotaMed5, NotaMed6, NotaMed8, NotaMed9, NotaMed10, NotaMed12, NotaMed13, NotaMedDieta}) {
        if (prescEditando(ds)) ds->cancel();
        ds->close();
        // Without a header row the items are opened on number 0 rather than left closed, so grids
        // and handlers still find active datasets.
        ds->setParam(QStringLiteral("A_NOTAMED"), prescTemLinha(NotaMed) ? regra::inteiro(NotaMed, "A_NOTAMED") : 0);
        ds->open();
    }
    if (Exames) Exames->abre(prescTemLinha(NotaMed) ? regra::inteiro(NotaMed, "A_NOTAMED") : 0);
}

void TCad_PrescricaoMed::AbrePrescricao(int numero)
{
    ui::runGuarded([this, numero] {
        // Unlike IrPara, this gives no warning and does not fall back to the newest prescription:
        // an unknown number leaves the window without a row.
        mostra(QStringLiteral("WHERE NotaMed.A_NOTAMED = :NAV_NOTA"), numero);
        depoisDeMover();
        m_ui->PageControl1->setCurrentWidget(m_ui->Tela3);
    });
}

void TCad_PrescricaoMed::MostraMedicacoes() { m_ui->PageControl1->setCurrentWidget(m_ui->Tela5); }

bool TCad_PrescricaoMed::IrPara(int numero)
{
    if (numero <= 0) return false;
    mostra(QStringLiteral("WHERE NotaMed.A_NOTAMED = :NAV_NOTA"), numero);
    // An unknown number shows the newest prescription after the warning. The result is then false,
    // because the number on screen is compared with the one asked for at the end.
    if (NotaMed->isEmpty()) {
        ui::warning(QStringLiteral("Registro não Encontrado!"));
        mostraUltima();
    }
    depoisDeMover();
    m_ui->PageControl1->setCurrentWidget(m_ui->Tela3);
    return regra::inteiro(NotaMed, "A_NOTAMED") == numero;
}

void TCad_PrescricaoMed::Button1Click(int tag)
{
    if (m_ui->PageControl1->currentWidget() == m_ui->TabListaPrescricaoTodas) m_ui->PageControl1->setCurrentWidget(m_ui->Tela3);
    const int atual = prescTemLinha(NotaMed) ? regra::inteiro(NotaMed, "A_NOTAMED") : 0;
    const QString porNumero = QStringLiteral("WHERE NotaMed.A_NOTAMED = :NAV_NOTA");
    switch (tag) {
    case 1:
        mostra(QStringLiteral("WHERE NotaMed.A_NOTAMED = (SELECT MIN(A_NOTAMED) FROM NOTAMED)"));
        break;
    case 2:
        // The neighbour is tried by its exact number first and the gaps are searched only if it is
        // missing. From 1000 this means 999, then the highest number from 501 to 999. When neither
        // exists, the warning is shown and the same prescription is loaded again.
        mostra(porNumero, atual - 1);
        if (NotaMed->isEmpty())
            mostra(QStringLiteral("WHERE NotaMed.A_NOTAMED = (SELECT MAX(A_NOTAMED) FROM NOTAMED WHERE A_NOTAMED < :NAV_NOTA AND "
                                  "A_NOTAMED > :NAV_NOTA - 500)"),
                   atual);
        if (NotaMed->isEmpty()) {
            ui::warning(QStringLiteral("Atenção você Já esta no Início do Arquivo"));
            mostra(porNumero, atual);
        }
        break;
    case 3:
        // Going forward has no such span: the lowest number above the current one is taken,
        // however far away. At the end of the file the current prescription is shown again.
        mostra(QStringLiteral("WHERE NotaMed.A_NOTAMED = (SELECT MIN(A_NOTAMED) FROM NOTAMED WHERE A_NOTAMED > :NAV_NOTA)"), atual);
        if (NotaMed->isEmpty()) {
            ui::warning(QStringLiteral("Atenção você Já esta no Final do Arquivo"));
            mostra(porNumero, atual);
        }
        break;
    default:
        mostraUltima();
        break;
    }
    depoisDeMover();
}

void TCad_PrescricaoMed::depoisDeMover()
{
    // A prescription without its validity start gets the day before its end.
    if (prescTemLinha(NotaMed) && regra::nulo(NotaMed, "DATAHORAVALIDADEINI") && !regra::nulo(NotaMed, "DATAHORAVALIDADE")) {
        // The start is written with a direct UPDATE, so neither the edit rule nor the author stamp
        // of the dataset applies. An end on the 11th at 09:59 gives a start on the 10th at 09:59.
        // The prescription is then read again to show it; as the start is no longer null, the next
        // call skips this.
        const int nota = regra::inteiro(NotaMed, "A_NOTAMED");
        db::Query u(SGBD()->Fatura, SGBD()->TransFatura);
        u.setSql(QStringLiteral("UPDATE NOTAMED SET DATAHORAVALIDADEINI = :INICIO WHERE A_NOTAMED = :NOTA"));
        u.setParam(QStringLiteral("INICIO"), regra::data(NotaMed, "DATAHORAVALIDADE").addDays(-1));
        u.setParam(QStringLiteral("NOTA"), nota);
        u.execSQL();
        SGBD()->TransFatura->commitRetaining();
        mostra(QStringLiteral("WHERE NotaMed.A_NOTAMED = :NAV_NOTA"), nota);
    }
    // The header now shows another prescription, perhaps of another attendance, so a list in view
    // has to be filled again.
    if (m_ui->PageControl1->currentWidget() == m_ui->TabListaPrescricao) abreLista();
}

void TCad_PrescricaoMed::BotaoCodigoClick()
{
    const std::optional<QString> t = ui::inputBox(QStringLiteral("Ir Para"), QStringLiteral("Codigo..."));
    if (!t) return;
    // Text that is not a number converts to 0 and is dropped together with negative input, without
    // a message.
    const int numero = t->trimmed().toInt();
    if (numero <= 0) return;
    IrPara(numero);
}

void TCad_PrescricaoMed::Presc1Click(QPushButton* botao)
{
    const QString atual = prescTemLinha(NotaMed) ? regra::tx(NotaMed, "A_NOTAMED") : QString();
    // The button is a memory with three outcomes. Empty, it stores the current number; filled, it
    // asks whether to go there; and a "no" replaces the kept number with the current one. With no
    // prescription on screen the stored text is empty, so the memory stays or becomes free.
    if (botao->text().trimmed().isEmpty()) {
        botao->setText(atual);
        return;
    }
    if (!ui::confirm(QStringLiteral("Ir Para Prescrição Indicada?"))) {
        botao->setText(atual);
        return;
    }
    IrPara(botao->text().trimmed().toInt());
}

void TCad_PrescricaoMed::BotaoAuditoriaClick()
{
    if (!prescTemLinha(NotaMed)) return;
    const auto nome = [](const QString& codigo) {
        if (codigo.trimmed().isEmpty()) return QString();
        db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
        q.setSql(QStringLiteral("SELECT A_NOME FROM USUARIOS WHERE CODIGO = :CODIGO"));
        q.setParam(QStringLiteral("CODIGO"), codigo.trimmed().toInt());
        q.open();
        return q.isEmpty() ? QString() : q.field(0)->asString().trimmed();
    };
    const QString formato = QStringLiteral("dd/MM/yyyy hh:mm");
    QString texto = QStringLiteral("Responsável pela inclusão:") + nome(regra::tx(NotaMed, "USER1")) + QStringLiteral("\rData da Inclusão:") +
                    regra::data(NotaMed, "DATA1").toString(formato);
    // A prescription never edited has no USER2, and the lines about the last change are then left
    // out.
    if (!regra::nulo(NotaMed, "USER2"))
        texto += QStringLiteral("\rResponsável pela Ult. Alteração:") + nome(regra::tx(NotaMed, "USER2")) +
                 QStringLiteral("\rData da Alteração:") + regra::data(NotaMed, "DATA2").toString(formato);
    ui::error(texto);
}

// ------------------------------------------------------------------ new, save, cancel, edit, delete

void TCad_PrescricaoMed::ActIncluir2Execute()
{
    exigeDireito("INCLUIR", QStringLiteral("Você não tem permissão para incluir prescrições."));
    db::DataSet* c = DadosAtendimento()->CPS1;
    // The stop applies only when four things meet: the parameter is "S", the attendance is of type
    // 7, its insurer has FROMCONVENIO 10 and AIH20 is empty. It looks at the shared attendance
    // CPS1, not at the prescription on screen.
    if (LeParametro(QStringLiteral("BloquearAIH")).trimmed() == QLatin1String("S") && prescTemLinha(c) &&
        regra::tx(c, "CODIGOPLA").trimmed() == QLatin1String("7")) {
        db::Query cv(SGBD()->Fatura, SGBD()->TransFatura);
        cv.setSql(QStringLiteral("SELECT FROMCONVENIO FROM CONVENIO WHERE CONVENIO = :CONVENIO"));
        cv.setParam(QStringLiteral("CONVENIO"), regra::inteiro(c, "CONVENIO"));
        cv.open();
        if (!cv.isEmpty() && cv.field(0)->asInteger() == 10 && regra::tx(c, "AIH20").trimmed().isEmpty()) {
            ui::warning(QStringLiteral("Não é possivel criar prescrição sem antes criar uma AIH \rPara o Paciente, Parametro: BloquearAIH"));
            return;
        }
    }
    prescBarra(m_ui->PanelTopo, kPrescBarraInternado);
    // An attendance handed over for an earlier prescription must not slip into this one; with 0,
    // novaPrescricao leaves the field to be typed.
    numeroprontuario = 0;
    const QString tipo = prescTemLinha(c) ? regra::tx(c, "CODIGOPLA").trimmed() : QString();
    // Type 1 gives AMB, type 2 gives EME, and everything else, even a missing attendance, gives
    // INTER. The name is joined into the SQL text below, which works because it can only be one of
    // these three literals.
    const QString coluna = tipo == QLatin1String("1") ? QStringLiteral("AMB") : tipo == QLatin1String("2") ? QStringLiteral("EME") : QStringLiteral("INTER");
    db::Query modelos(SGBD()->Fatura, SGBD()->TransFatura);
    // A model with no mark in the column is offered like one marked "S"; only another value hides
    // it. Models of physician 0 appear for everyone, the others for their own physician.
    modelos.setSql(QStringLiteral("SELECT TITULO, PRESCRICAO, TODOS FROM PRESCRICAOMODELO WHERE (") + coluna + QStringLiteral(" = 'S' OR ") +
                   coluna + QStringLiteral(" IS NULL OR ") + coluna +
                   QStringLiteral(" = '') AND A_MEDICOS IN (0, :MEDICO) ORDER BY TITULO"));
    modelos.setParam(QStringLiteral("MEDICO"), Dados()->medicoatualsistema.trimmed().toInt());
    modelos.open();
    // With no model to offer there is nothing to choose, so the menu is skipped and a plain new
    // prescription begins. The intercurrence entry is therefore reachable here only when at least
    // one model exists.
    if (modelos.isEmpty()) {
        este1Click();
        return;
    }
    if (!PopupMenu2) {
        PopupMenu2 = new QMenu(this);
        PopupMenu2->setObjectName(QStringLiteral("PopupMenu2"));
    }
    // The menu object is kept between uses and emptied each time; without this, the models of the
    // last call would appear again beside the new ones.
    PopupMenu2->clear();
    QAction* limpa = PopupMenu2->addAction(QStringLiteral("Nova Prescrição Limpa"));
    QAction* intercorrencia = PopupMenu2->addAction(QStringLiteral("Nova Prescrição de Intercorrência"));
    PopupMenu2->setDefaultAction(limpa);
    PopupMenu2->addSeparator();
    // A model entry generates the new prescription from the model's prescription (its tooltip).
    for (; !modelos.eof(); modelos.next()) {
        QAction* a = PopupMenu2->addAction(modelos.field(0)->asString().trimmed() + QStringLiteral(" - ") + modelos.field(1)->asString() +
                                           (modelos.field(2)->asString().trimmed() == QLatin1String("S") ? QStringLiteral("* ") : QString()));
        a->setToolTip(modelos.field(1)->asString());
        // The model's prescription number travels in the action's data. The two fixed entries
        // carry none and are recognised by their pointers instead.
        a->setData(modelos.field(1)->asInteger());
    }
    QAction* escolha = mostraMenu ? mostraMenu(PopupMenu2) : nullptr;
    // A menu closed without a choice gives null, which matches none of the branches, so nothing is
    // created.
    if (escolha == limpa) este1Click();
    else if (escolha == intercorrencia) NovaPrescriodeIntercorrncia1Click();
    else if (escolha && escolha->data().toInt() > 0) {
        // The window's own attendance: the one handed over, else the one of the
        // prescription on screen; never the shared attendance another window moved.
        const int proprio = numeroprontuario > 0 ? numeroprontuario : prescTemLinha(NotaMed) ? regra::inteiro(NotaMed, "CODIGOCPS") : 0;
        prescricaocopia::Modelo1Click(this, escolha->data().toInt(), escolha->text(), proprio);
    }
}

void TCad_PrescricaoMed::ActIncluir()
{
    ui::runGuarded([this] {
        exigeDireito("INCLUIR", QStringLiteral("Você não tem permissão para incluir prescrições."));
        // The number is kept before the append so that ActCancelarExecute can return to the
        // prescription this window was showing.
        m_antesDeIncluir = prescTemLinha(NotaMed) ? regra::inteiro(NotaMed, "A_NOTAMED") : 0;
        LiberaSemEdicao();
        if (!NotaMed->active()) NotaMed->open();
        NotaMed->append();
        // onNewRecord has by now filled physician, date and author, so the attendance is the main
        // piece missing for a header that can be saved without typing.
        if (numeroprontuario > 0) regra::poe(NotaMed, "CODIGOCPS", numeroprontuario);
        m_ui->w_Paciente->setFocus();
        m_ui->PageControl1->setCurrentWidget(m_ui->Tela3);
        // Saved at once: the physician's record hands over a complete header.
        ActGravarExecute();
    });
}

void TCad_PrescricaoMed::novaPrescricao(bool intercorrencia)
{
    exigeDireito("INCLUIR", QStringLiteral("Você não tem permissão para incluir prescrições."));
    m_antesDeIncluir = prescTemLinha(NotaMed) ? regra::inteiro(NotaMed, "A_NOTAMED") : 0;
    // A claim on the prescription being left is given back before the append, since the new record
    // has no stored number to claim.
    LiberaSemEdicao();
    if (!NotaMed->active()) NotaMed->open();
    NotaMed->append();
    // With an attendance handed over, nothing has to be typed there and the focus stays where it
    // is; otherwise the cursor goes to the attendance field.
    if (numeroprontuario > 0) regra::poe(NotaMed, "CODIGOCPS", numeroprontuario);
    else m_ui->w_Paciente->setFocus();
    if (intercorrencia) regra::poe(NotaMed, "INTERCORRENCIA", QStringLiteral("S"));
    m_ui->PageControl1->setCurrentWidget(m_ui->Tela3);
}

void TCad_PrescricaoMed::este1Click() { novaPrescricao(false); }

void TCad_PrescricaoMed::NovaPrescriodeIntercorrncia1Click() { novaPrescricao(true); }

void TCad_PrescricaoMed::ActGravarExecute()
{
    if (!prescEditando(NotaMed)) return;
    const bool novo = NotaMed->state() == db::State::Insert;
    if (novo) exigeDireito("INCLUIR", QStringLiteral("Você não tem permissão para incluir prescrições."));
    else exigeDireito("ALTERAR", QStringLiteral("Você não tem permissão para alterar prescrições."));
    // What was typed and not yet written goes into the row first.
    for (ui::DBEdit* e : findChildren<ui::DBEdit*>())
        if (e->hasPendingText() && !e->commit()) db::abort();
    // A value that cannot be committed aborts the whole save, so the row is not stored with the
    // old text while the screen shows the new one.
    if (m_ui->w_Laudo->isPending() && !m_ui->w_Laudo->commit()) db::abort();
    const int cps = regra::inteiro(NotaMed, "CODIGOCPS");
    db::DataSet* c = DadosAtendimento()->CPS1;
    // The extension check below reads type, authorised days and admission date from the shared
    // attendance, so that one is first moved to the attendance of this prescription.
    if (cps > 0 && (!prescTemLinha(c) || regra::inteiro(c, "CODIGOCPS") != cps)) Dados()->FixaCPS(QString::number(cps));
    // The stay-extension warning of an admission beyond its authorised days.
    if (cps > 0 && prescTemLinha(c) && LeParametro(QStringLiteral("ObgProrrogacao")).trimmed() != QLatin1String("N") &&
        regra::tx(c, "CODIGOPLA").trimmed() == QLatin1String("3") && regra::tx(NotaMed, "INTERCORRENCIA") != QLatin1String("S")) {
        // This only warns; the save continues. With 5 days authorised and 3 requested, day 8 of
        // the stay passes silently and day 9 brings the message. Days are counted between calendar
        // dates, without the hours.
        const int autorizados = regra::inteiro(c, "DIARIA");
        db::Query p(SGBD()->Fatura, SGBD()->TransFatura);
        p.setSql(QStringLiteral("SELECT COALESCE(SUM(DIARIAS), 0) FROM PRORROGACAO WHERE CODIGOCPS = :CPS"));
        p.setParam(QStringLiteral("CPS"), cps);
        p.open();
        const int prorrogados = p.field(0)->asInteger();
        const int dias = static_cast<int>(regra::data(c, "A_DATAFAT").date().daysTo(QDate::currentDate()));
        if (autorizados + prorrogados < dias)
            ui::warning(QStringLiteral("Atenção!!! O Internamento tem ") + QString::number(autorizados) +
                        QStringLiteral(" dias autorizados inicialmente\re ") + QString::number(prorrogados) +
                        QStringLiteral(" solicitados de prorrogação, num total de ") + QString::number(autorizados + prorrogados) +
                        QStringLiteral(" dias atorizados\rinicialmente+prorrogados, porém o paciente tem ") + QString::number(dias) +
                        QStringLiteral(" dias internados. \rFavor preenche a solicitação de prorrogação do internamento"));
    }
    // The mark is read before the post because afterPost runs gravado, which closes and reopens
    // the header.
    const bool intercorrencia = regra::tx(NotaMed, "INTERCORRENCIA") == QLatin1String("S");
    NotaMed->post();
    if (!novo) return;
    if (intercorrencia) {
        // An intercurrence goes straight to the medicines page. It is already stored at this
        // point, so abaMudou does not save it a second time.
        m_ui->PageControl1->setCurrentWidget(m_ui->Tela5);
        m_ui->DBGrid2->setFocus();
    }
}

void TCad_PrescricaoMed::ActCancelarExecute()
{
    // With the focus in a grid, the cancel concerns only that grid's row and asks nothing. The
    // return stands outside the state test, so cancelling in a grid at rest does not fall through
    // to the header.
    if (auto* grade = qobject_cast<ui::DBGrid*>(QApplication::focusWidget())) {
        if (grade->dataSource() && grade->dataSource()->editable()) {
            db::DataSet* ds = grade->dataSource()->editable();
            if (prescEditando(ds)) ds->cancel();
            return;
        }
    }
    if (!prescEditando(NotaMed)) return;
    if (!ui::confirm(QStringLiteral("Cancelar Atualizações no Registro?"))) return;
    // The state has to be read before cancel, which puts the dataset back to browsing and would
    // hide that this was a new record.
    const bool inserindo = NotaMed->state() == db::State::Insert;
    NotaMed->cancel();
    if (inserindo) {
        // Back to what this window showed, never to another workstation's newest.
        if (m_antesDeIncluir > 0) mostra(QStringLiteral("WHERE NotaMed.A_NOTAMED = :NAV_NOTA"), m_antesDeIncluir);
        if (m_antesDeIncluir <= 0 || NotaMed->isEmpty()) mostraUltima();
    } else if (prescTemLinha(NotaMed)) {
        // A cancelled edit reads the stored row again, so changes saved meanwhile from elsewhere
        // show up.
        NotaMed->refresh();
    }
}

void TCad_PrescricaoMed::ActEditarExecute()
{
    if (!prescNavegando(NotaMed) || NotaMed->isEmpty()) return;
    exigeDireito("ALTERAR", QStringLiteral("Você não tem permissão para alterar prescrições."));
    NotaMed->edit();
    m_ui->w_DataHora->setFocus();
}

void TCad_PrescricaoMed::ExcluirClick()
{
    if (!prescTemLinha(NotaMed) || !prescNavegando(NotaMed)) return;
    exigeDireito("EXCLUIR", QStringLiteral("Você não tem permissão para excluir prescrições."));
    if (!ui::confirm(QStringLiteral("Excluir Prescrição?"))) return;
    const int nota = regra::inteiro(NotaMed, "A_NOTAMED");
    db::Transaction* t = SGBD()->TransFatura;
    // The header and its items go in one commit.
    t->beginUnit();
    try {
        // The rule is called by hand because the DELETE statements below do not pass through a
        // dataset's hooks, and the items go before the header's own beforeDelete runs. When remove
        // runs it again, the claim is already held and is not taken twice.
        NotaMedBeforeEdit(*NotaMed);
        const QString recusa = contaprescricao::RecusaExclusaoExames(nota);
        if (!recusa.isEmpty()) regra::recusa(ui::MsgKind::Error, recusa);
        // The tables differ in the column that names the prescription, so each one carries its
        // own. An item table added to the prescription needs an entry here, or its rows would stay
        // behind.
        const struct {
            const char* tabela;
            const char* coluna;
        } itens[] = {{"NOTAMED2", "A_NOTAMED"}, {"NOTAMED3", "A_NOTAMED"},   {"NOTAMED4", "PRESCRICAO"},  {"NOTAMED5", "PRESCRICAO"},
                     {"NOTAMED6", "PRESCRICAO"}, {"NOTAMED8", "PRESCRICAO"}, {"NOTAMED9", "PRESCRICAO"},  {"NOTAMED10", "PRESCRICAO"},
                     {"NOTAMED12", "PRESCRICAO"}, {"NOTAMED13", "PRESCRICAO"}, {"NOTAMEDDIETA", "PRESCRICAO"}};
        for (const auto& i : itens) {
            db::Query d(SGBD()->Fatura, t);
            d.setSql(QStringLiteral("DELETE FROM ") + QLatin1String(i.tabela) + QStringLiteral(" WHERE ") + QLatin1String(i.coluna) +
                     QStringLiteral(" = :NOTA"));
            d.setParam(QStringLiteral("NOTA"), nota);
            d.execSQL();
        }
        NotaMed->remove();
        t->endUnit(true);
    } catch (...) {
        t->endUnit(false);
        throw;
    }
}

void TCad_PrescricaoMed::gravado(db::DataSet& ds, bool apagou)
{
    // The commit comes before the reload, so what is read back is already stored and visible to
    // other stations.
    SGBD()->TransFatura->commitRetaining();
    if (&ds == NotaMed) {
        QVariant nota;
        if (!apagou && NotaMed->active() && !NotaMed->isEmpty()) nota = NotaMed->fieldByName(QStringLiteral("A_NOTAMED"))->value();
        // After an insert the field can still be null, because beforePost cleared it for the
        // generator; the number drawn is then found in insertedKey.
        if (!apagou && nota.isNull() && !NotaMed->insertedKey().isEmpty()) nota = NotaMed->insertedKey().first();
        // The prescription just saved, by its own number; after a delete the newest.
        if (nota.isNull()) mostraUltima();
        else mostra(QStringLiteral("WHERE NotaMed.A_NOTAMED = :NAV_NOTA"), nota);
        return;
    }
    // Reopening brings the item rows as the database now holds them, and the bookmark returns the
    // grid to its place. Only afterwards is the claim released, provided no other dataset is still
    // being edited.
    const db::Bookmark marca = ds.bookmark();
    ds.close();
    ds.open();
    ds.gotoBookmark(marca);
    LiberaSemEdicao();
}

// ------------------------------------------------------------------ the edit rule and claim

prescricao::Edicao TCad_PrescricaoMed::EdicaoAtual() const
{
    prescricao::Edicao e;
    e.dataHora = regra::data(NotaMed, "DATAHORA");
    // The lock as stored now: another station may have locked the
    // prescription after this window read it.
    e.impresso = prescTemLinha(NotaMed) ? NotaMed->storedValue(QStringLiteral("IMPRESSO")).toString() : QString();
    e.usuarioCriou = regra::tx(NotaMed, "USER1");
    e.usuario = usuario();
    e.liberaAcesso = LeParametroUsuario(QStringLiteral("LiberaAcessoTtPresc"), QStringLiteral("NADA")).trimmed() == QLatin1String("S");
    // The rule needs to know whether the user stands in the suspension column of the medicines
    // grid. It is recognised by its title, so renaming "Suspenso" in liga would change this answer
    // without any error.
    const QModelIndex atual = m_ui->DBGrid2->currentIndex();
    e.colunaSuspenso = atual.isValid() && m_ui->DBGrid2->model() &&
                       m_ui->DBGrid2->model()->headerData(atual.column(), Qt::Horizontal).toString() == QLatin1String("Suspenso");
    // The two flags are raised by other methods while they copy or suspend; they are passed on so
    // that RecusaEdicao can tell such steps from ordinary typing.
    e.copiando = TaNaCopiaPrescricao;
    e.suspendendo = deixa;
    return e;
}

void TCad_PrescricaoMed::NotaMedBeforeEdit(db::DataSet& ds)
{
    Q_UNUSED(ds);
    // Whichever dataset asks, the header's row is judged. A new prescription is exempt: it has no
    // stored number to claim and no lock yet.
    if (!prescTemLinha(NotaMed) || NotaMed->state() == db::State::Insert) return;
    const QString recusa = prescricao::RecusaEdicao(EdicaoAtual(), QDate::currentDate());
    if (!recusa.isEmpty()) regra::recusa(ui::MsgKind::Error, recusa);
    // The claim is taken only after the rule has agreed, so a refused edit leaves no reservation
    // behind.
    ReservaPrescricao();
}

void TCad_PrescricaoMed::ReservaPrescricao()
{
    // One workstation at a time edits a prescription, header and items alike.
    if (!prescTemLinha(NotaMed) || NotaMed->state() == db::State::Insert) return;
    const int nota = regra::inteiro(NotaMed, "A_NOTAMED");
    // Further edits of the same prescription reuse the claim already held, which is why header and
    // items can be edited one after another without asking the database again.
    if (m_reserva == nota) return;
    if (m_reserva > 0) prescricao::LiberaEdicao(*SGBD()->Fatura, m_reserva);
    // Cleared before the new attempt: if another station holds the prescription, the refusal below
    // leaves m_reserva at 0 and nothing is released later that was not obtained.
    m_reserva = 0;
    prescricao::Titular titular;
    // The station is named by its address, or by the host name when no address is known.
    const QString estacao = Arquivos::IPEstacao.isEmpty() ? QSysInfo::machineHostName() : Arquivos::IPEstacao;
    if (!prescricao::ReservaEdicao(*SGBD()->Fatura, nota, usuario().toInt(), estacao, &titular))
        regra::recusa(ui::MsgKind::Error, prescricao::TextoEmEdicao(titular));
    m_reserva = nota;
}

void TCad_PrescricaoMed::LiberaSemEdicao()
{
    // Safe to call at any time, with or without a claim. It is a silent return while the header,
    // an item or an exam is still being edited, so a saved item does not give up the claim that an
    // open header edit still needs.
    if (m_reserva <= 0) return;
    for (db::DataSet* ds : {NotaMed, NotaMed2, NotaMed4, NotaMed5, NotaMed6, NotaMed8, NotaMed9, NotaMed10, NotaMed12, NotaMed13, NotaMedDieta})
        if (prescEditando(ds)) return;
    if (Exames && Exames->editando()) return;
    // The number is copied and the member cleared first, so a failing release is not tried again
    // with the same number.
    const int nota = m_reserva;
    m_reserva = 0;
    prescricao::LiberaEdicao(*SGBD()->Fatura, nota);
}

// ------------------------------------------------------------------ header fields

void TCad_PrescricaoMed::validaAtendimento(const QVariant& valor)
{
    if (valor.isNull() || valor.toString().trimmed().isEmpty()) return;
    const int cps = valor.toString().trimmed().toInt();
    const bool ambulatorio = LeParametro(QStringLiteral("PrescricaoAmb")).trimmed() == QLatin1String("S");
    db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
    // Types 2, 3 and 7 are accepted as they are, type 1 only with PrescricaoAmb set to "S". An
    // attendance of another type is reported as not found, like a number that does not exist.
    q.setSql(QStringLiteral("SELECT P.A_NOME, P.APELIDO, P.NASC, C.CODIGOPAC, C.CODIGOCPS, C.A_DATAFAT, C.DATASAIDA, C.CODIGOPLA "
                            "FROM CPS1 C INNER JOIN PACIENTE P ON (P.CODIGOPAC = C.CODIGOPAC) WHERE C.CODIGOCPS = :CPS AND C.CODIGOPLA IN ") +
             (ambulatorio ? QStringLiteral("(1, 2, 3, 7)") : QStringLiteral("(2, 3, 7)")));
    q.setParam(QStringLiteral("CPS"), cps);
    q.open();
    if (q.isEmpty()) regra::recusa(ui::MsgKind::Error, QStringLiteral("Prontuário não encontrado"));
    if (!q.fieldByName(QStringLiteral("DATASAIDA"))->isNull())
        regra::recusa(ui::MsgKind::Error, QStringLiteral("Prontuário com data de alta!. \rImpossivel prescrever o paciente"));
    const int tipo = q.fieldByName(QStringLiteral("CODIGOPLA"))->asInteger();
    if (tipo == 3 || tipo == 7) {
        prescBarra(m_ui->PanelTopo, kPrescBarraInternado);
        // The permission was read by validaMedico when the physician was validated. Only an "N"
        // refuses, so while no physician has been validated the attendance passes this test.
        if (PRESCRICAOINTERNAMENTO == QLatin1String("N"))
            regra::recusa(ui::MsgKind::Error, QStringLiteral("Profissional não esta habilitado a prescrever para paciente internado,\rde acordo "
                                                             "como o cadastro profissional"));
        m_ui->BotaoVoltar->hide();
    } else if (tipo == 2) {
        prescBarra(m_ui->PanelTopo, kPrescBarraEmergencia);
        if (PRESCRICAOEMERGENCIA == QLatin1String("N"))
            regra::recusa(ui::MsgKind::Error, QStringLiteral("Profissional não esta habilitado a prescrever para paciente da emergência,\rde "
                                                             "acordo como o cadastro profissional"));
        m_ui->BotaoVoltar->show();
    }
    Nome_Paciente = q.fieldByName(QStringLiteral("A_NOME"))->asString().trimmed();
    Dados()->FixaPaciente(q.fieldByName(QStringLiteral("CODIGOPAC"))->asString());
    if (habTratamentoPresc == QLatin1String("S") && (tipo == 3 || tipo == 7)) {
        reabreTratamentos();
        // A single open treatment leaves no choice and is filled in at once. With none or several,
        // the user has to pick, and beforePost insists on it.
        if (CPSTRATAMENTO->recordCount() == 1) {
            const int tratamento = CPSTRATAMENTO->fieldByName(QStringLiteral("TRATAMENTO"))->asInteger();
            regra::poe(NotaMed, "TRATAMENTO", tratamento);
            m_ui->w_Tratamento->setText(QString::number(tratamento));
            m_ui->dbTratamento->setCurrentIndex(m_ui->dbTratamento->findData(tratamento));
        }
    }
    // What follows belongs to a new prescription: changing the attendance of a stored one brings
    // no pharmacy alert and does not recompute its validity.
    if (NotaMed->state() != db::State::Insert) return;
    w_PacienteExit();
    db::Query f(SGBD()->Fatura, SGBD()->TransFatura);
    f.setSql(QStringLiteral("SELECT OBSERVACAO FROM EVOLUCAOENF WHERE CODIGOCPS = :CPS AND TIPO = '9' ORDER BY EVOLUCAO DESC"));
    f.setParam(QStringLiteral("CPS"), cps);
    f.open();
    // Only the newest of these notes counts, because the select puts it first. If that one is
    // blank, an older note is not shown in its place.
    if (!f.isEmpty() && !f.field(0)->asString().trimmed().isEmpty())
        ui::information(QStringLiteral("Alerta da Farmácia\r\r") + f.field(0)->asString());
    db::Query n(SGBD()->Fatura, SGBD()->TransFatura);
    n.setSql(QStringLiteral("SELECT COUNT(*) FROM NOTAMED WHERE CODIGOCPS = :CPS"));
    n.setParam(QStringLiteral("CPS"), cps);
    n.open();
    // The record being typed is not stored yet, so a count of 0 means this is the attendance's
    // first prescription. It must be known before calculaValidade, which chooses its path by it.
    primeiraprescricao = n.field(0)->asInteger() == 0;
    calculaValidade(cps);
}

void TCad_PrescricaoMed::calculaValidade(int cps)
{
    // Fills the start hour and both validity limits in one of three ways: from the first
    // prescription's own time, from an hour asked of the user, or from the day's start hour and
    // the number of prescriptions already made that day.
    const QString parametro = LeParametro(QStringLiteral("inicioprescricao")).trimmed();
    const QString config = Arquivos::IniConfig ? Arquivos::IniConfig->readString(QStringLiteral("prescricao"), QStringLiteral("inicio")) : QString();
    const int p = prescricao::HoraInicioDia(parametro, config);
    const QDateTime agora = QDateTime::currentDateTime();
    const QDateTime dataHora = regra::nulo(NotaMed, "DATAHORA") ? agora : regra::data(NotaMed, "DATAHORA");
    prescricao::Validade v;
    if (primeiraprescricao) {
        v = prescricao::ValidadePrimeira(dataHora, agora, p);
        // The hour of the first prescription is kept in the window and takes the place of the
        // parameter read at the start; onNewRecord, the item list and the branch below use it from
        // then on.
        xinicioprescricao = QString::number(v.horaInicio);
    } else if (PrescricaoHoraAprazamento == QLatin1String("S") && regra::nulo(NotaMed, "HORAINICIO")) {
        const QString proposta = parametro.isEmpty() ? QString::number(dataHora.time().hour()) : QString::number(p);
        const std::optional<QString> r = ui::inputBox(QStringLiteral("Informe a hora inicial do aprazamento"), QStringLiteral("Hora (hh)"), proposta);
        bool ok = false;
        // Closing the box leaves ok false and ends in the same refusal as 24 or a text that is no
        // number, so the attendance is not accepted without an hour.
        const int h = r ? r->trimmed().toInt(&ok) : -1;
        if (!ok || h < 0 || h > 23) regra::recusa(ui::MsgKind::Warning, QStringLiteral("Não é possivel o horário especificado somente de 0 a 23"));
        v.horaInicio = h;
        bool okInicio = false;
        const int inicio = xinicioprescricao.toInt(&okInicio);
        // The hour typed goes only to HORAINICIO; the validity follows the day's start. With
        // xinicioprescricao empty and a start hour of 10, it runs from today 10:00 to tomorrow
        // 09:59.
        v.inicio = QDateTime(agora.date(), QTime(okInicio ? inicio : p, 0));
        v.fim = QDateTime(agora.date().addDays(1), QTime(p, 0)).addSecs(-60);
    } else {
        // An hour already in the record goes before the day's start. Intercurrences are left out
        // of the count, so one made earlier in the day does not move the validity of the regular
        // prescription.
        const int hora = regra::nulo(NotaMed, "HORAINICIO") ? p : regra::inteiro(NotaMed, "HORAINICIO");
        db::Query n(SGBD()->Fatura, SGBD()->TransFatura);
        n.setSql(QStringLiteral("SELECT COUNT(*) FROM NOTAMED WHERE CODIGOCPS = :CPS AND COALESCE(INTERCORRENCIA, 'N') <> 'S' "
                                "AND CAST(DATAHORA AS DATE) = :DIA"));
        n.setParam(QStringLiteral("CPS"), cps);
        n.setParam(QStringLiteral("DIA"), dataHora.date());
        n.open();
        v = prescricao::ValidadeSeguinte(hora, n.field(0)->asInteger(), agora);
    }
    regra::poe(NotaMed, "HORAINICIO", v.horaInicio);
    regra::poe(NotaMed, "DATAHORAVALIDADEINI", v.inicio);
    regra::poe(NotaMed, "DATAHORAVALIDADE", v.fim);
}

void TCad_PrescricaoMed::validaMedico(const QVariant& valor)
{
    if (valor.isNull() || valor.toString().trimmed().isEmpty()) return;
    db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
    q.setSql(QStringLiteral("SELECT A_NOME, PRESCRICAOINTERNAMENTO, PRESCRICAOEMERGENCIA FROM MEDICOS WHERE A_MEDICOS = :MEDICO"));
    q.setParam(QStringLiteral("MEDICO"), valor.toString().trimmed().toInt());
    q.open();
    if (q.isEmpty()) regra::recusa(ui::MsgKind::Error, QStringLiteral("Profissional não encontrado"));
    // A_NOME comes from the join with MEDICOS and is not among the written columns: this only lets
    // the header show the new physician's name before the row is saved.
    regra::poe(NotaMed, "A_NOME", q.field(0)->asString().trimmed());
    // Both permissions are kept for validaAtendimento, which tests the one that fits the type of
    // attendance.
    PRESCRICAOINTERNAMENTO = q.field(1)->asString().trimmed();
    PRESCRICAOEMERGENCIA = q.field(2)->asString().trimmed();
}

void TCad_PrescricaoMed::SB2Click()
{
    if (!prescEditando(NotaMed)) return;
    TConsultaAPac* a = ConsultaAPac();
    // The search window is shared and keeps its last answer. Setting "0" first makes it possible
    // to tell a closed window from a choice.
    a->Resultado->setText(QStringLiteral("0"));
    a->exec();
    if (a->Resultado->text() == QLatin1String("0")) return;
    const qint64 codigo = static_cast<qint64>(a->CodigoCPSno());
    if (codigo > 0 && prescEditando(NotaMed)) regra::poe(NotaMed, "CODIGOCPS", codigo);
}

void TCad_PrescricaoMed::SpeedButton1Click()
{
    if (!prescTemLinha(NotaMed)) return;
    TConsulta* c = Consulta();
    if (!c || c->ShowMedicos() != TConsulta::Escolheu) return;
    const int medico = c->A_Medicos();
    if (medico <= 0) return;
    // Going through ActEditarExecute, rather than calling edit directly, applies the right to
    // change prescriptions before the physician is written.
    if (!prescEditando(NotaMed)) ActEditarExecute();
    regra::poe(NotaMed, "A_MEDICOS", medico);
}

void TCad_PrescricaoMed::SpinButton1UpClick()
{
    if (!prescTemLinha(NotaMed)) return;
    if (!prescEditando(NotaMed)) ActEditarExecute();
    const int h = regra::inteiro(NotaMed, "HORAINICIO");
    // Two hours on; 22 turns to 0, and 23 stays, the day's last hour.
    regra::poe(NotaMed, "HORAINICIO", h == 22 ? 0 : h == 23 ? 23 : h + 2);
}

void TCad_PrescricaoMed::SpinButton1DownClick()
{
    if (!prescTemLinha(NotaMed)) return;
    if (!prescEditando(NotaMed)) ActEditarExecute();
    const int h = regra::inteiro(NotaMed, "HORAINICIO");
    // There is no wrap on the way down: 0 and 1 stay as they are, while 2 becomes 0 and 23 becomes
    // 21.
    if (h >= 2) regra::poe(NotaMed, "HORAINICIO", h - 2);
}

// ------------------------------------------------------------------ state and data display

void TCad_PrescricaoMed::estadoMudou()
{
    const bool navegando = prescNavegando(NotaMed);
    const bool inserindo = NotaMed->active() && NotaMed->state() == db::State::Insert;
    // The item grids are hidden while the header is being typed, so items are not worked on beside
    // an unsaved header. They stay visible when the dataset is closed.
    for (ui::DBGrid* g : {m_ui->DBGrid1, m_ui->DBGrid2, m_ui->DBGrid4, m_ui->DBGrid5, m_ui->DBGrid6, m_ui->DBGrid7, m_ui->DBGrid8, m_ui->DBGrid9,
                          m_ui->DBGrid10, m_ui->DBGrid12})
        g->setVisible(!NotaMed->active() || navegando);
    const bool modifica = ModificaProntuarioPresc == QLatin1String("S");
    // The attendance of a stored prescription is fixed unless the parameter allows changing it;
    // the search button beside it is enabled for a new one only.
    m_ui->w_Paciente->setReadOnly(!(inserindo || modifica));
    m_ui->SB2->setEnabled(inserindo);
    for (QPushButton* b : {m_ui->Button1, m_ui->Button2, m_ui->Button3, m_ui->Button4}) b->setEnabled(navegando || !NotaMed->active());
    for (QPushButton* b : {m_ui->Presc1, m_ui->Presc2, m_ui->Presc3, m_ui->SpeedButton2, m_ui->SpeedButton3, m_ui->SpeedButton4,
                           m_ui->SpeedButton5, m_ui->SpeedButton6})
        b->setVisible(navegando);
    // These buttons change the attendance itself, so one must be shown and no header edit may be
    // open: marcaCovid reloads the prescription afterwards, which would discard it.
    for (QPushButton* b : {m_ui->BotaoCovid, m_ui->BtnSintomatico, m_ui->btnPacienteNormal})
        b->setEnabled(navegando && atendimentoDoCabecalho() > 0);
    m_ui->SpinButton1->setEnabled(prescTemLinha(NotaMed));
    m_ui->BotaoAuditoria->setEnabled(navegando && !NotaMed->isEmpty());
    for (const QPointer<QPushButton>& b : m_acoesDaNotaGravada)
        if (b) b->setEnabled(navegando && !NotaMed->isEmpty());
    // The map picks the attendance of the header being typed.
    m_ui->SpeedButton8->setEnabled(prescEditando(NotaMed));
    m_ui->w_Laudo->setEnabled(prescEditando(NotaMed) || (navegando && !NotaMed->isEmpty()));
    // This sets the record buttons from state and rights. The two lines after it only switch off
    // further, when there is no row, so they have to come later.
    estado->update();
    m_ui->Excluir->setEnabled(m_ui->Excluir->isEnabled() && !NotaMed->isEmpty());
    m_ui->Alterar->setEnabled(m_ui->Alterar->isEnabled() && !NotaMed->isEmpty());
}

void TCad_PrescricaoMed::dadosMudaram(bool painel)
{
    const bool linha = prescTemLinha(NotaMed);
    m_ui->prescricaotravada->setVisible(linha && regra::tx(NotaMed, "IMPRESSO") == QLatin1String("S"));
    // A prescription for home has no schedule, so the start hour, its spin button, the validity
    // fields and the intercurrence box are hidden with their labels.
    const bool paraCasa = linha && regra::tx(NotaMed, "PARACASA") == QLatin1String("S");
    for (QWidget* w : {static_cast<QWidget*>(m_ui->DBCheckBox1), static_cast<QWidget*>(m_ui->LabelInicioApraz),
                       static_cast<QWidget*>(m_ui->DBEdit3), static_cast<QWidget*>(m_ui->SpinButton1), static_cast<QWidget*>(m_ui->Label1),
                       static_cast<QWidget*>(m_ui->DBEdit2), static_cast<QWidget*>(m_ui->Label7), static_cast<QWidget*>(m_ui->DBEdit4)})
        w->setVisible(!paraCasa);
    m_ui->DBText1->setText(linha ? regra::tx(NotaMed, "A_NOME") : QString());
    // estadoMudou comes after the panel because validity and attendance shown there decide which
    // buttons make sense.
    if (painel) painelPaciente();
    estadoMudou();
}

void TCad_PrescricaoMed::painelPaciente()
{
    const int cps = atendimentoDoCabecalho();
    db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
    q.setSql(QStringLiteral("SELECT C.CODIGOPAC, C.A_DATAFAT, C.A_HORA, C.DATASAIDA, C.CORONAVIRUS, C.CODIGOPLA, C.A_CID, P.A_NOME, P.APELIDO, "
                            "P.NASC, P.MAE FROM CPS1 C INNER JOIN PACIENTE P ON (P.CODIGOPAC = C.CODIGOPAC) WHERE C.CODIGOCPS = :CPS"));
    q.setParam(QStringLiteral("CPS"), cps);
    q.open();
    const QString fundo = QStringLiteral("background-color: #dbe9f9;");
    // Without an attendance everything of the last patient is wiped, so no name, photo or allergy
    // stays beside an empty prescription. Clearing m_pacienteFoto makes the photo load again if
    // the same patient returns.
    if (cps <= 0 || q.isEmpty()) {
        m_ui->w_CoronaVirus->clear();
        m_ui->ImageCovid->hide();
        m_ui->ImagePulmao->hide();
        m_ui->w_NomePaciente->clear();
        m_ui->w_NomeSocial->clear();
        m_ui->w_NomeSocial->setStyleSheet(fundo);
        Nome_Paciente.clear();
        m_ui->w_Alta->clear();
        m_ui->w_CID10->clear();
        m_ui->PanelCovid->hide();
        m_ui->Image2->clear();
        m_pacienteFoto.clear();
        if (Alergias) Alergias->Alergias->close();
        return;
    }
    const QString paciente = q.fieldByName(QStringLiteral("CODIGOPAC"))->asString().trimmed();
    // The shared patient is moved first, and the allergy page is opened after it.
    Dados()->FixaPaciente(paciente);
    if (Alergias) Alergias->abre();
    const QString tipo = q.fieldByName(QStringLiteral("CODIGOPLA"))->asString().trimmed();
    const bool emergencia = tipo == QLatin1String("2");
    m_ui->BotaoVoltar->setVisible(emergencia);
    prescBarra(m_ui->PanelTopo, emergencia ? kPrescBarraEmergencia : kPrescBarraInternado);
    Nome_Paciente = q.fieldByName(QStringLiteral("A_NOME"))->asString().trimmed();
    QString nome = Nome_Paciente + QStringLiteral("\nDt Nasc:") + q.fieldByName(QStringLiteral("NASC"))->asDateTime().toString(QStringLiteral("dd/MM/yyyy"));
    // The inpatient types (3 and 7) show the length of stay.
    if (tipo > QLatin1String("2") && tipo.size() == 1) {
        // The comparison is made on text and needs a single character, so an empty type or a
        // longer one shows no stay.
        const QDateTime inicio = q.fieldByName(QStringLiteral("A_DATAFAT"))->asDateTime();
        const QDateTime fim = q.fieldByName(QStringLiteral("DATASAIDA"))->isNull() ? QDateTime::currentDateTime()
                                                                                   : q.fieldByName(QStringLiteral("DATASAIDA"))->asDateTime();
        // Days are rounded, not cut: 2 days and 13 hours show as 3, 2 days and 11 hours as 2. For
        // a patient not discharged the stay runs up to now.
        const double dias = inicio.secsTo(fim) / 86400.0;
        nome += QStringLiteral(", permanência ") + QString::number(static_cast<int>(std::lround(dias))) + QStringLiteral(" dia(s)");
    }
    m_ui->w_NomePaciente->setPlainText(nome);
    const QString social = q.fieldByName(QStringLiteral("APELIDO"))->asString().trimmed();
    m_ui->w_NomeSocial->setPlainText(social.isEmpty() ? QString() : QStringLiteral("Nome Social:") + social);
    m_ui->w_NomeSocial->setStyleSheet(social.isEmpty() ? fundo : QStringLiteral("background-color: fuchsia;"));
    const QVariant saida = q.fieldByName(QStringLiteral("DATASAIDA"))->value();
    m_ui->w_Alta->setText(saida.isNull() ? QString()
                                         : QStringLiteral("Data de Alta:") +
                                               q.fieldByName(QStringLiteral("DATASAIDA"))->asDateTime().toString(QStringLiteral("dd/MM/yyyy")));
    m_ui->w_CID10->setText(q.fieldByName(QStringLiteral("A_CID"))->asString().trimmed());
    // The letters are those marcaCovid writes: "C" for confirmed, "S" for respiratory symptoms,
    // "N" for neither. A null reads like "N".
    const QString covid = q.fieldByName(QStringLiteral("CORONAVIRUS"))->asString().trimmed();
    if (covid.isEmpty() || covid == QLatin1String("N")) {
        m_ui->ImageCovid->hide();
        m_ui->ImagePulmao->hide();
        m_ui->w_CoronaVirus->clear();
        m_ui->PanelCovid->hide();
    } else if (covid == QLatin1String("S")) {
        m_ui->ImageCovid->hide();
        m_ui->ImagePulmao->show();
        m_ui->w_CoronaVirus->setText(QStringLiteral("Sintomático Respiratório"));
        m_ui->w_CoronaVirus->setStyleSheet(QStringLiteral("color: black;"));
        m_ui->PanelCovid->show();
    } else if (covid == QLatin1String("C")) {
        m_ui->ImagePulmao->hide();
        m_ui->ImageCovid->show();
        m_ui->w_CoronaVirus->setText(QStringLiteral("Covid-19"));
        m_ui->w_CoronaVirus->setStyleSheet(QStringLiteral("color: red;"));
        m_ui->PanelCovid->show();
    }
    // The validity panel: not for emergency, nor for an intercurrence.
    const bool intercorrencia = regra::tx(NotaMed, "INTERCORRENCIA") == QLatin1String("S");
    m_ui->PanelHorario->setVisible(!emergencia || (m_ui->DBEdit3->isVisible() && !intercorrencia));
    // isVisible is false for every control until the window itself is on screen; isVisibleTo
    // answers as if it were, so the validity panel is also set correctly while the window is being
    // built.
    if (m_ui->DBEdit3->isVisibleTo(this) && !emergencia) m_ui->PanelHorario->setVisible(!intercorrencia);
    // The photo is read from the database only when the patient changes, as this method runs at
    // every move between prescriptions. A patient without a photo is remembered too, and not asked
    // for again.
    if (paciente != m_pacienteFoto) {
        m_pacienteFoto = paciente;
        const QImage foto = receita::imagemBanco(QStringLiteral("paciente") + paciente, QStringLiteral("FOTO"));
        if (foto.isNull()) m_ui->Image2->clear();
        else m_ui->Image2->setPixmap(QPixmap::fromImage(foto).scaled(m_ui->Image2->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
    }
    // An open list follows the attendance, for instance after a move with the navigation buttons.
    if (m_ui->PageControl1->currentWidget() == m_ui->TabListaPrescricao) abreLista();
    reabreTratamentos();
}

void TCad_PrescricaoMed::reabreTratamentos()
{
    if (habTratamentoPresc != QLatin1String("S")) return;
    CPSTRATAMENTO->close();
    CPSTRATAMENTO->setParam(QStringLiteral("CPS"), atendimentoDoCabecalho());
    CPSTRATAMENTO->open();
    const QSignalBlocker b(m_ui->dbTratamento);
    m_ui->dbTratamento->clear();
    for (CPSTRATAMENTO->first(); !CPSTRATAMENTO->eof(); CPSTRATAMENTO->next())
        m_ui->dbTratamento->addItem(CPSTRATAMENTO->fieldByName(QStringLiteral("NOME"))->asString().trimmed(),
                                    CPSTRATAMENTO->fieldByName(QStringLiteral("TRATAMENTO"))->asInteger());
    const int atual = prescTemLinha(NotaMed) ? regra::inteiro(NotaMed, "TRATAMENTO") : 0;
    // A stored treatment that is no longer among the open ones gives index -1: the combo shows
    // nothing, while the code beside it still shows the number. The prescription's value is not
    // touched.
    m_ui->dbTratamento->setCurrentIndex(m_ui->dbTratamento->findData(atual));
    m_ui->w_Tratamento->setText(atual > 0 ? QString::number(atual) : QString());
}

void TCad_PrescricaoMed::w_PacienteExit()
{
    const QString cps = m_ui->w_Paciente->text().trimmed();
    if (cps.isEmpty()) return;
    if (LeParametro(QStringLiteral("AvisoProrrogacaoPrescricao")).trimmed() == QLatin1String("S")) {
        db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
        // The newest entry of this user for the attendance decides; an older "S" followed by
        // another value gives no warning.
        q.setSql(QStringLiteral("SELECT AVISO FROM CPSCONTROLE WHERE CODIGOCPS = :CPS AND RESPONSAVEL = :USUARIO ORDER BY INDICE DESC"));
        q.setParam(QStringLiteral("CPS"), cps.toInt());
        q.setParam(QStringLiteral("USUARIO"), usuario().toInt());
        q.open();
        if (!q.isEmpty() && q.field(0)->asString().trimmed() == QLatin1String("S"))
            ui::warning(QStringLiteral("Atenção!!! Paciente necessita de prorrogação."));
    }
    // The shared attendance is moved only for a new prescription, so leaving the field while
    // browsing does not change it for other windows.
    if (NotaMed->active() && NotaMed->state() == db::State::Insert) Dados()->FixaCPS(cps);
    // The physicians' notice of the patient, once until another patient's is shown.
    db::DataSet* p = DadosPacientes()->Paciente;
    if (prescTemLinha(p) && !regra::nulo(p, "OBSERVACAOMED")) {
        const QString paciente = regra::tx(p, "CODIGOPAC");
        // This method runs at focus changes, at validation and after the COVID marks, so the
        // patient last warned about is remembered; otherwise the same notice would open again each
        // time.
        if (paciente != m_pacienteAviso && !regra::tx(p, "OBSERVACAOMED").trimmed().isEmpty()) {
            m_pacienteAviso = paciente;
            ui::information(regra::tx(p, "OBSERVACAOMED"));
        }
    }
}

QString TCad_PrescricaoMed::DicaFoto() const
{
    const int cps = atendimentoDoCabecalho();
    if (cps <= 0) return QString();
    db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
    q.setSql(QStringLiteral("SELECT C.A_DATAFAT, C.A_HORA, P.NASC, P.MAE FROM CPS1 C INNER JOIN PACIENTE P ON (P.CODIGOPAC = C.CODIGOPAC) "
                            "WHERE C.CODIGOCPS = :CPS"));
    q.setParam(QStringLiteral("CPS"), cps);
    q.open();
    if (q.isEmpty()) return QString();
    QString idade;
    if (!q.field(2)->isNull()) {
        // The age is the one on the day of the prescription, not today's, so an old prescription
        // shows how old the patient was then. Without a birth date it stays empty.
        idade = QString::number(core::CalculaIdade(q.field(2)->asDate(), regra::data(NotaMed, "DATAHORA").date()));
    }
    return QStringLiteral("Internado em ") + q.field(0)->asDateTime().toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral(" às ") +
           q.field(1)->asDateTime().toString(QStringLiteral("hh:mm")) + QStringLiteral("\nData de Nascimento: ") +
           q.field(2)->asDateTime().toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral("  idade: ") + idade + QStringLiteral("\nMãe: ") +
           q.field(3)->asString().trimmed();
}

void TCad_PrescricaoMed::Image2Click()
{
    const QString dica = DicaFoto();
    m_ui->Image2->setToolTip(dica);
    // The hint is shown at once at the pointer and for 10 seconds. It is built on the click, since
    // it needs a query, and eventFilter clears it when the pointer leaves the photo.
    if (!dica.isEmpty()) QToolTip::showText(QCursor::pos(), dica, m_ui->Image2, QRect(), 10000);
}

// ------------------------------------------------------------------ COVID marks

void TCad_PrescricaoMed::marcaCovid(const QString& pergunta, const QString& letra)
{
    // The mark is a change of the attendance.
    ExigeDireito(this, "ALTERAR");
    const int cps = atendimentoDoCabecalho();
    if (cps <= 0) return;
    if (!ui::confirm(pergunta)) return;
    // The attendance is updated directly and committed at once, apart from the prescription, so
    // the edit rule of a locked prescription does not stop the mark.
    db::Query u(SGBD()->Fatura, SGBD()->TransFatura);
    u.setSql(QStringLiteral("UPDATE CPS1 SET CORONAVIRUS = :LETRA WHERE CODIGOCPS = :CPS"));
    u.setParam(QStringLiteral("LETRA"), letra);
    u.setParam(QStringLiteral("CPS"), cps);
    u.execSQL();
    SGBD()->TransFatura->commitRetaining();
    w_PacienteExit();
    // Reloading the prescription makes the patient panel read the letter just stored.
    mostra(QStringLiteral("WHERE NotaMed.A_NOTAMED = :NAV_NOTA"), regra::inteiro(NotaMed, "A_NOTAMED"));
    depoisDeMover();
}

void TCad_PrescricaoMed::BotaoCovidClick()
{
    marcaCovid(QStringLiteral("Deseja realmente definir paciente COVID-19?\rFavor somente selecionar se tiver a confirmação do diagnostico"),
               QStringLiteral("C"));
}

void TCad_PrescricaoMed::BtnSintomaticoClick()
{
    marcaCovid(QStringLiteral("Deseja realmente definir Paciente como Sintomático Respiratório"), QStringLiteral("S"));
}

void TCad_PrescricaoMed::btnPacienteNormalClick()
{
    marcaCovid(QStringLiteral("Definir paciente como sem suspeita diagnostica p/ Covid-19?"), QStringLiteral("N"));
}

// ------------------------------------------------------------------ tabs and lists

void TCad_PrescricaoMed::abaMudou()
{
    QWidget* aba = m_ui->PageControl1->currentWidget();
    if (aba == m_ui->TabListaPrescricao) abreLista();
    else {
        // The lists are kept open only while their page shows, so that moving between
        // prescriptions does not refresh them unseen. The items close before the list they follow,
        // and reopen in abreLista after it.
        ListaPrescricaoItem->close();
        ListaPrescricao->close();
    }
    if (aba == m_ui->TabListaPrescricaoTodas) abreListaTodas();
    else ListaPrescricaoTodas->close();
    // What the medicines page offers is set each time it comes to the front.
    if (aba == m_ui->Tela5) opcoesMedicacao();
    // The items are written on a stored prescription.
    if ((aba == m_ui->Tela5 || aba == m_ui->TabControles) && NotaMed->active() && NotaMed->state() == db::State::Insert) ActGravarExecute();
}

void TCad_PrescricaoMed::abreLista()
{
    // Both queries are closed before the WHERE line and its parameter change. Without an
    // attendance they stay closed and the page is empty.
    ListaPrescricaoItem->close();
    ListaPrescricao->close();
    const int cps = atendimentoDoCabecalho();
    if (cps <= 0) return;
    // The condition is replaced in both branches, because the line keeps what the last call put
    // there. By patient, the number comes from the attendance's CPS1 row; if it is missing, 0
    // gives an empty list.
    if (m_ui->w_TodosAtendimentos->isChecked()) {
        ListaPrescricao->setSqlLine(4, QStringLiteral("WHERE C1.CODIGOPAC=:CODIGOPAC"));
        db::Query p(SGBD()->Fatura, SGBD()->TransFatura);
        p.setSql(QStringLiteral("SELECT CODIGOPAC FROM CPS1 WHERE CODIGOCPS = :CPS"));
        p.setParam(QStringLiteral("CPS"), cps);
        p.open();
        ListaPrescricao->setParam(QStringLiteral("CODIGOPAC"), p.isEmpty() ? 0 : p.field(0)->asInteger());
    } else {
        ListaPrescricao->setSqlLine(4, QStringLiteral("WHERE NotaMed.CODIGOCPS=:CODIGOCPS"));
        ListaPrescricao->setParam(QStringLiteral("CODIGOCPS"), cps);
    }
    ListaPrescricao->open();
    ListaPrescricaoItem->open();
}

void TCad_PrescricaoMed::abreListaTodas()
{
    ListaPrescricaoTodas->close();
    ListaPrescricaoTodas->open();
}

void TCad_PrescricaoMed::w_TodosAtendimentosClick() { abreLista(); }

void TCad_PrescricaoMed::abreDaLista(db::Query* lista)
{
    if (!prescTemLinha(lista)) return;
    // The number is copied before moving, because showing the prescription or changing the page
    // can close or reopen the list it comes from.
    const int nota = lista->fieldByName(QStringLiteral("A_NOTAMED"))->asInteger();
    mostra(QStringLiteral("WHERE NotaMed.A_NOTAMED = :NAV_NOTA"), nota);
    NotaMed->refresh();
    m_ui->PageControl1->setCurrentWidget(m_ui->Tela3);
}

void TCad_PrescricaoMed::GridListaPrescricoesDblClick() { abreDaLista(ListaPrescricao); }

void TCad_PrescricaoMed::DBGrid16DblClick() { abreDaLista(ListaPrescricaoTodas); }

QStringList TCad_PrescricaoMed::TitulosHorarios(int h, bool horario)
{
    QStringList t;
    for (int i = 0; i < 12; ++i) {
        int hora = h + i * (horario ? 1 : 2);
        // 24 stays 24 and only later hours go round. From 10 in two-hour steps the eighth title is
        // 24, the ninth is 26 - 24 = 02 and the last 08; hourly from 10 they run 10 to 21. A start
        // of 0 gives 00 first.
        if (hora > 24) hora -= 24;
        t << QStringLiteral("%1").arg(hora, 2, 10, QLatin1Char('0'));
    }
    return t;
}

void TCad_PrescricaoMed::SpeedButton14Click()
{
    TConsultaPPac* d = ConsultaPPac();
    // The dialog is shared, so the last filter and the last choice are cleared first; a number
    // above 0 afterwards can only come from this visit.
    d->Internado = false;
    d->NotaMedEscolhida = 0;
    d->exec();
    const int nota = static_cast<int>(d->NotaMedEscolhida);
    if (nota > 0) mostra(QStringLiteral("WHERE NotaMed.A_NOTAMED = :NAV_NOTA"), nota);
    const int cps = atendimentoDoCabecalho();
    if (cps > 0) Dados()->FixaCPS(QString::number(cps));
    // Forgetting the photo's patient forces painelPaciente to load the picture again, even when
    // the prescription chosen belongs to the same patient.
    m_pacienteFoto.clear();
    painelPaciente();
}

// ------------------------------------------------------------------ authorship, re-login, CID, back

void TCad_PrescricaoMed::SpeedButton21Click()
{
    if (!prescTemLinha(NotaMed2)) return;
    MostraAuditoria(regra::tx(NotaMed2, "USER1"), regra::tx(NotaMed2, "USER2"), regra::tx(NotaMed2, "DATAUSER1"), regra::tx(NotaMed2, "DATAUSER2"),
                    regra::tx(NotaMed2, "IP"), regra::tx(NotaMed2, "VERSAO"), regra::tx(NotaMed2, "IP1"), regra::tx(NotaMed2, "VERSAO1"));
    // The number of the stock issue is shown only when the medicine already has one.
    const QString nota = regra::tx(NotaMed2, "NUMEROREF").trimmed();
    if (!nota.isEmpty()) ui::information(QStringLiteral("Nota da Saida do Estoque:") + nota);
}

bool TCad_PrescricaoMed::ReautenticaUsuario()
{
    db::DataSet* v = DadosUsuarios()->Vendedor;
    // The user is noted before the login, because the dialog can move the shared user row to
    // whoever signs in.
    const QString antes = usuario();
    // Cancelling keeps the session and the work: only the calling action stops.
    if (!Sessao().Reautentica || !Sessao().Reautentica()) return false;
    // The user who signed in is read from that row. If there is no row the text is empty, differs
    // from the session's user and ends in the refusal.
    const QString depois = prescTemLinha(v) ? regra::tx(v, "CODIGO").trimmed() : QString();
    if (depois == antes) return true;
    // Another user's login never takes this session over.
    if (prescTemLinha(v)) v->locate(QStringLiteral("CODIGO"), {antes.toInt()});
    ui::warning(QStringLiteral("O login foi feito por outro usuário.\rA sessão continua com o usuário ") + antes +
                QStringLiteral(": para trocar de usuário, saia do sistema e entre novamente."));
    return false;
}

void TCad_PrescricaoMed::BitBtn85Click()
{
    TConsultaCID* c = ConsultaCID();
    c->usuario = usuario();
    c->ShowCid10();
}

void TCad_PrescricaoMed::BotaoVoltarClick()
{
    // The main frame may be absent, for instance when the window is used on its own; the button
    // then does nothing.
    ui::MainFrame* principal = ui::MainFrame::find();
    if (principal) principal->openRegistered(QStringLiteral("TCad_CPSMed"));
}
