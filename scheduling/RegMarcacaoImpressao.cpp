// The appointment book's prints: the day's agenda of the professional, the
// second agenda button (attended list, identification sheet or agenda by
// insurer), the voucher of the current appointment (a form, or text for the
// receipt printer), the authorisation and EEG sheets of the grid's menu,
// and the procedure's preparation orientation.
#include <QtCore/QDateTime>
#include <QtCore/QEvent>
#include <QtCore/QStringList>
#include <QtGui/QAction>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>
#include <memory>
#include <stdexcept>

#include "core/Formatacao.h"
#include "data/Acessos.h"
#include "data/ArquivosValores.h"
#include "data/DadosAtendimento.h"
#include "data/Parametros.h"
#include "data/Sessao.h"
#include "data/U_SGBD.h"
#include "platform/db/DataSet.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/os/IniFile.h"
#include "platform/report/Band.h"
#include "platform/report/Document.h"
#include "platform/report/Item.h"
#include "platform/report/Report.h"
#include "platform/ui/ErrorHandler.h"
#include "platform/ui/Messages.h"
#include "scheduling/ImpressosMarcacao.h"
#include "scheduling/OperacoesMarcacao.h"
#include "scheduling/RegMarcacao.h"
#include "scheduling/RelatoriosMarcacao.h"
#include "ui_RegMarcacao.h"

namespace {

// A double click on the labels of the procedure shows its orientation.
class RegImpDuploClique : public QObject {
public:
    // The filter becomes a child of pai, so Qt deletes it together with that object; the labels it
    // watches do not own it.
    RegImpDuploClique(QObject* pai, std::function<void()> acao) : QObject(pai), m_acao(std::move(acao)) {}
    // Returning true ends the double click here, so the label itself does not see it. Other events
    // go on to QObject::eventFilter and the label behaves as before. The action goes through
    // ui::runGuarded because Qt does not support an exception leaving an event handler.
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() == QEvent::MouseButtonDblClick) {
            ui::runGuarded(m_acao);
            return true;
        }
        return QObject::eventFilter(o, e);
    }

private:
    std::function<void()> m_acao;
};

// usuario chooses between the user's ini and the general one. padrao comes back in three cases:
// the ini object does not exist, the key is missing, or its value is blank after trimming. An
// entry of spaces therefore cannot override a default: a blank portprint still gives LPT1, while "
// S " is read as "S".
QString regImpIni(bool usuario, const char* secao, const char* chave, const QString& padrao = QString())
{
    const auto& ini = usuario ? Arquivos::IniUsuario : Arquivos::IniConfig;
    if (!ini) return padrao;
    const QString v = ini->readString(QLatin1String(secao), QLatin1String(chave)).trimmed();
    return v.isEmpty() ? padrao : v;
}

// A stamp of what was printed for the slot `numero`, written only while the
// slot still holds the patient printed (another station may have cleared or
// given it away meanwhile); false, with the reason shown, otherwise.
bool regImpGrava(int numero, const QString& paciente, const QString& sql, const QVector<QPair<QString, QVariant>>& params)
{
    // The unit opens before the patient check, so the check and the update both fall within its
    // scope. store() is reached after a successful execSQL; a refused check or an exception leaves
    // without it.
    db::TransactionUnit unidade(SGBD()->TransFatura);
    // confereExibido answers with the text of what changed, and an empty text means the slot still
    // holds this patient. The comparison uses the name the caller read before printing, so a slot
    // given to somebody else while the paper came out is not stamped.
    if (const QString mudou = opmarc::confereExibido(opmarc::bancoPrincipal(), numero, opmarc::exibidoPaciente(paciente)); !mudou.isEmpty()) {
        ui::warning(mudou);
        return false;
    }
    db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
    q.setSql(sql);
    // The names in params are given without the colon and must match the placeholders of sql, as
    // "NUMERO" does for :NUMERO.
    for (const auto& p : params) q.setParam(p.first, p.second);
    q.execSQL();
    unidade.store();
    return true;
}

// Every print checks the user's print right when it runs.
void regImpExigeImpressao(const QWidget* janela)
{
    if (DireitoNaJanela(janela, "IMPRIMIR")) return;
    ui::warning(QStringLiteral("Você não tem permissão para Imprimir!"));
    // This function returns nothing for the callers to test. They go straight on to print after
    // calling it, so they rely on db::abort() not coming back here.
    db::abort();
}

// Writes a text voucher; a port or file that cannot be written is said and
// nothing is recorded on the appointment.
bool regImpGravaPorta(const QString& porta, const QStringList& linhas)
{
    try {
        // A failed write arrives as an exception and is turned into false here. The voucher button
        // then returns before its update of MARCACAO, which is how a dead port leaves the
        // appointment untouched.
        impmarc::gravaComprovante(porta, linhas);
        return true;
    } catch (const std::exception& e) {
        ui::error(QString::fromUtf8(e.what()));
        return false;
    }
}

// The book's order line of the shared appointment dataset.
const QString regImpOrdem = QStringLiteral("ORDER BY M.DATA, M.HORA");

}  // namespace

// Builds the print panel and adds the sheets to the grid's menu. The generated form, PopupMenu2,
// the unit and procedure filters and their boxes must exist already, as they are used without a
// check. It is meant for one call per window: a second one would add another panel and connect the
// filters and the menu twice.
void TRegMarcacao::montaImpressoes()
{
    auto* grupo = new QGroupBox(QStringLiteral("Impressão"), this);
    grupo->setObjectName(QStringLiteral("GroupImpressao"));
    grupo->setMaximumWidth(300);
    auto* l = new QGridLayout(grupo);
    l->setContentsMargins(4, 2, 4, 2);
    SpeedButton6 = new QPushButton(QStringLiteral("Agenda"), grupo);
    SpeedButton6->setObjectName(QStringLiteral("SpeedButton6"));
    SpeedButton6->setToolTip(QStringLiteral("Imprimir Agenda por Profissional"));
    SpeedButton17 = new QPushButton(QStringLiteral("Por Convênio"), grupo);
    SpeedButton17->setObjectName(QStringLiteral("SpeedButton17"));
    SpeedButton17->setToolTip(QStringLiteral("Imprimir Agenda por Convênio"));
    SpeedButton16 = new QPushButton(QStringLiteral("Comprovante"), grupo);
    SpeedButton16->setObjectName(QStringLiteral("SpeedButton16"));
    SpeedButton16->setToolTip(QStringLiteral("Imprimir Etiqueta de Comprovação de Marcação"));
    CheckBox1 = new QCheckBox(QStringLiteral("Direto p/ Impressora"), grupo);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    // Same caption as CheckBox1, so the grid row tells them apart: CheckBox1 governs the agenda
    // button of row 0, this one whatever the button of row 1 decides to print.
    CheckBox2 = new QCheckBox(QStringLiteral("Direto p/ Impressora"), grupo);
    CheckBox2->setObjectName(QStringLiteral("CheckBox2"));
    BoxTelefone = new QCheckBox(QStringLiteral("Mostrar Telefone"), grupo);
    BoxTelefone->setObjectName(QStringLiteral("BoxTelefone"));
    // Ticked and then hidden: SpeedButton6Click reads this box for xTelefone, so the agenda is
    // asked to show telephones unless other code unticks it.
    BoxTelefone->setChecked(true);
    BoxTelefone->hide();
    l->addWidget(SpeedButton6, 0, 0);
    l->addWidget(CheckBox1, 0, 1);
    l->addWidget(SpeedButton17, 1, 0);
    l->addWidget(CheckBox2, 1, 1);
    l->addWidget(SpeedButton16, 2, 0);
    // Beside the voucher it changes: the row of booking flags is full at 1366 pixels.
    cbObsNaEtiqueta = new QCheckBox(QStringLiteral("Obs. na etiqueta"), grupo);
    cbObsNaEtiqueta->setObjectName(QStringLiteral("cbObsNaEtiqueta"));
    cbObsNaEtiqueta->setToolTip(QStringLiteral("Comprovante: \"Favor comparecer 15 minutos antes\" e impressão direta"));
    l->addWidget(cbObsNaEtiqueta, 2, 1);
    l->addWidget(BoxTelefone, 3, 0, 1, 2);
    auto* esquerda = m_ui->layoutEsquerda;
    // Places the panel right below the procedure group. If that group were not directly in this
    // layout, indexOf would give -1 and the sum 0, putting the panel at the top instead.
    esquerda->insertWidget(esquerda->indexOf(m_ui->GroupProcedimento) + 1, grupo);

    // The three handlers start with the print right check, which leaves through db::abort(), so
    // they are connected through ui::guarded and not directly.
    connect(SpeedButton6, &QPushButton::clicked, this, ui::guarded([this] { SpeedButton6Click(); }));
    connect(SpeedButton17, &QPushButton::clicked, this, ui::guarded([this] { SpeedButton17Click(); }));
    connect(SpeedButton16, &QPushButton::clicked, this, ui::guarded([this] { SpeedButton16Click(); }));

    // The unit and procedure filters work only while their boxes are ticked.
    const auto unidade = [this](bool on) {
        w_Unidade->setEnabled(on);
        w_CodUnidade->setEnabled(on);
    };
    connect(CheckBoxUnidade, &QCheckBox::toggled, this, unidade);
    connect(CheckBoxProc, &QCheckBox::toggled, DBLookupComboBoxProc, &QWidget::setEnabled);
    // toggled fires on a change, not for the state a box already has. Without these two lines the
    // filter fields would keep their initial enabled state until the first click on a box.
    unidade(CheckBoxUnidade->isChecked());
    DBLookupComboBoxProc->setEnabled(CheckBoxProc->isChecked());

    // One filter object serves both labels, and its owner is the window, so it lives as long as
    // the labels' handler is needed.
    auto* duplo = new RegImpDuploClique(this, [this] { Label18DblClick(); });
    for (QWidget* w : std::initializer_list<QWidget*>{m_ui->RotuloProcedimento, m_ui->RotuloQueixa}) {
        w->installEventFilter(duplo);
        w->setToolTip(QStringLiteral("Duplo clique: orientação do procedimento"));
    }

    // "Outras Opções" of the grid's menu: the authorisation and EEG sheets.
    QMenu* outras = nullptr;
    // An existing submenu is found by its visible caption, so the text here must stay identical to
    // the one used where that submenu is created. If they differ, or if that code runs later, the
    // menu ends up with two entries.
    for (QAction* a : PopupMenu2->actions())
        if (a->menu() && a->text() == QStringLiteral("Outras Opções")) outras = a->menu();
    if (!outras) outras = PopupMenu2->addMenu(QStringLiteral("Outras Opções"));
    outras->addSeparator();
    AutorizaodeProcedimento1 = outras->addAction(QStringLiteral("Autorização de Procedimento"));
    AutorizaodeProcedimento1->setObjectName(QStringLiteral("AutorizaodeProcedimento1"));
    connect(AutorizaodeProcedimento1, &QAction::triggered, this, ui::guarded([this] { AutorizacaoClick(std::nullopt); }));
    AutorizacaoExames = outras->addMenu(QStringLiteral("Autorização de Exames"));
    // nome is the action's object name, rotulo the caption and letra the code handed to
    // AutorizacaoClick, which puts it in TIPOEXAMEREL. The captions carry accents and are read as
    // UTF-8; the other two are plain ASCII, so Latin-1 is enough.
    struct TipoExame {
        const char *nome, *rotulo, *letra;
    } const tipos[] = {{"Laboratrio1", "Laboratório", "E"},
                       {"ECG1", "ECG", "P"},
                       {"Raiox1", "Raio x", "R"},
                       {"Ultrassom1", "Ultrassom", "U"},
                       {"omografia1", "Tomografia", "Q"}};
    for (const TipoExame& t : tipos) {
        // The letter is copied into a QString that the lambda captures by value. Capturing t by
        // reference would leave the action pointing at a local table that is gone once this method
        // returns.
        const QString l1 = QLatin1String(t.letra);
        QAction* a = AutorizacaoExames->addAction(QString::fromUtf8(t.rotulo));
        a->setObjectName(QLatin1String(t.nome));
        connect(a, &QAction::triggered, this, ui::guarded([this, l1] { AutorizacaoClick(l1); }));
    }
    FichadeEGC1 = outras->addAction(QStringLiteral("Ficha de EGC"));
    FichadeEGC1->setObjectName(QStringLiteral("FichadeEGC1"));
    connect(FichadeEGC1, &QAction::triggered, this, ui::guarded([this] { FichadeEGC1Click(); }));
    // The state is worked out each time the menu opens, since the current row changes in between.
    // numeroAtual() is tested first, so the field is not read when there is no current slot. A
    // slot without a patient name disables the three entries.
    connect(PopupMenu2, &QMenu::aboutToShow, this, [this] {
        const bool comNome = numeroAtual() && !Marcacao->fieldByName(QStringLiteral("PACIENTE"))->asString().trimmed().isEmpty();
        AutorizaodeProcedimento1->setEnabled(comNome);
        AutorizacaoExames->setEnabled(comNome);
        FichadeEGC1->setEnabled(comNome);
    });
}

// The footer that the report handlers put in w_Rodape1: the application name of the session, or a
// fixed name when the session has none.
QString TRegMarcacao::rodapeImpressao() const
{
    return Sessao().NomeAplicativo.isEmpty() ? QStringLiteral("Tavrolin") : Sessao().NomeAplicativo;
}

// Common exit of the paged prints. A document without pages gives false before any output is
// tried. When saidaImpressao is set it takes the place of impmarc::emite and its answer counts as
// the result. SpeedButton17Click and SpeedButton16Click use that result to decide whether the
// appointment is updated, so it must be true only for a print that took place.
bool TRegMarcacao::emiteImpressao(const report::Document& doc, bool direto)
{
    if (doc.pages.empty()) return false;
    if (saidaImpressao) return saidaImpressao(doc, direto);
    return impmarc::emite(doc, direto, CaminhoPDF, this);
}

void TRegMarcacao::SpeedButton6Click()
{
    regImpExigeImpressao(this);
    // Zero means no professional is chosen. The agenda needs one, both for its layout, read from
    // MEDICOS below, and for what it lists.
    const int medico = medicoEscolhido();
    if (!medico) {
        ui::information(QStringLiteral("Para Imprimir o relatório é necessário\rprimeiro selecionar um Profissional"));
        w_Medicos->setFocus();
        return;
    }
    // The condition is a text with its parameters, built from the filters on the screen. The two
    // must go together to defineCondicao, since the text refers to the parameters.
    const agenda::CondicaoDia c = agenda::condicaoDia(filtroAtual(true));
    const QString dia = diaEscolhido().toString(QStringLiteral("dd/MM/yyyy"));
    // The query lives inside this lambda, so it is destroyed before the report is built. A
    // professional not found gives an empty text, which leads to the usual layout just as any
    // value other than "S" does.
    const QString transporte = [medico] {
        db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
        q.setSql(QStringLiteral("SELECT TRANSPORTE FROM MEDICOS WHERE A_MEDICOS = :M"));
        q.setParam(QStringLiteral("M"), medico);
        q.open();
        return q.isEmpty() ? QString() : q.field(0)->asString().trimmed();
    }();
    // The portrait layout returns early and receives neither the alternative title nor the
    // telephone option; those apply to TRelMarcacao below.
    if (transporte == QLatin1String("S")) {
        relmarc::TRelMarcacaoRetrato rel;
        rel.defineCondicao(c.texto, c.parametros, regImpOrdem);
        rel.w_DataInicial = rel.w_DataFinal = dia;
        rel.w_Rodape1 = rodapeImpressao();
        emiteImpressao(rel.Documento(), CheckBox1->isChecked());
        return;
    }
    relmarc::TRelMarcacao rel;
    // Both conditions must hold, and the window title is compared exactly, without accents.
    // Otherwise w_Titulo is not touched and the report keeps its own title, unlike the agenda by
    // insurer, which then takes the window's title.
    const bool muda = LeParametro(QStringLiteral("MudarTituloRelMarcacao")) == QLatin1String("S") &&
                      windowTitle() == QLatin1String("Marcacao de Consultas");
    if (muda) rel.w_Titulo = QStringLiteral("Listagem de Atendimento");
    rel.defineCondicao(c.texto, c.parametros, regImpOrdem);
    rel.w_DataInicial = rel.w_DataFinal = dia;
    rel.w_Rodape1 = rodapeImpressao();
    rel.xTelefone = BoxTelefone->isChecked();
    emiteImpressao(rel.Documento(), CheckBox1->isChecked());
}

void TRegMarcacao::SpeedButton17Click()
{
    regImpExigeImpressao(this);
    const agenda::CondicaoDia c = agenda::condicaoDia(filtroAtual(true));
    const QString dia = diaEscolhido().toString(QStringLiteral("dd/MM/yyyy"));
    // The first match decides what this button prints: the Acumpuntura parameter gives the
    // portrait list, then the health post parameters may give the identification sheet, and the
    // rest falls to the agenda by insurer.
    if (LeParametro(QStringLiteral("Acumpuntura")) == QLatin1String("S")) {
        relmarc::TRelMarcacaoRetrato2 rel;
        rel.defineCondicao(c.texto, c.parametros);
        rel.w_DataInicial = rel.w_DataFinal = dia;
        rel.w_Rodape1 = rodapeImpressao();
        emiteImpressao(rel.Documento(), CheckBox2->isChecked());
        return;
    }
    const QString ficha = LeParametro(QStringLiteral("FichaPostoSaude"));
    // Either parameter may ask for the sheet, but a company of tipo 4 is excluded in both cases.
    // With FichaPostoSaude = "1" and tipo "2" the sheet is printed; with tipo "4" the same setting
    // gives the agenda by insurer. The company is read only when a parameter asked for the sheet.
    const bool identificacao = (ficha == QLatin1String("1") || ficha == QLatin1String("S") ||
                                LeParametro(QStringLiteral("FichaPostoSaude2")) == QLatin1String("S")) &&
                               impmarc::leEmpresa().tipo != QLatin1String("4");
    if (identificacao) {
        // From here the print concerns the current slot alone, not the day: the condition built
        // above plays no part in the sheet.
        const int numero = numeroAtual();
        const impmarc::Marcacao m = impmarc::le(numero);
        if (!m.codigoPac) {
            ui::error(QStringLiteral("Impossivel Imprimir, Paciente sem codigo."));
            return;
        }
        impmarc::TFichaATDTOLV f;
        f.w_Rodape1 = rodapeImpressao();
        const bool impresso = emiteImpressao(f.Documento(numero), CheckBox2->isChecked());
        // The sheet printed: a booked appointment becomes ready and its
        // attendance is registered.
        if (impresso && LeParametro(QStringLiteral("ImpFichaIdentEGeraAted")) == QLatin1String("S") && m.status == 1) {
            // m.status was read before printing, so the update asks for STATUS = 1 once more: a
            // status changed by another station in the meantime is not overwritten with 2.
            const bool gravou = regImpGrava(numero, m.paciente, QStringLiteral("UPDATE MARCACAO SET STATUS = 2 WHERE NUMERO = :NUMERO AND STATUS = 1"),
                                            {{QStringLiteral("NUMERO"), numero}});
            // The reload comes before the registration, which receives no slot number, and it also
            // runs when regImpGrava refused, so the grid shows what the table now holds.
            recarregaEm(numero);
            if (gravou) RegistraroAtendimento1Click();
        }
        return;
    }
    relmarc::TRelMarcacao2 rel;
    const bool muda = LeParametro(QStringLiteral("MudarTituloRelMarcacao")) == QLatin1String("S") &&
                      windowTitle() == QLatin1String("Marcacao de Consultas");
    rel.w_Titulo = muda ? QStringLiteral("Listagem de Atendimento") : windowTitle();
    rel.defineCondicao(c.texto, c.parametros);
    rel.w_DataInicial = rel.w_DataFinal = dia;
    rel.w_Rodape1 = rodapeImpressao();
    emiteImpressao(rel.Documento(), CheckBox2->isChecked());
}

void TRegMarcacao::SpeedButton16Click()
{
    regImpExigeImpressao(this);
    // The voucher is made from the stored row, so changes still being edited would be missing from
    // the paper.
    if (Marcacao && (Marcacao->state() == db::State::Edit || Marcacao->state() == db::State::Insert)) {
        ui::warning(QStringLiteral("Impossível imprimir antes de salvar!"));
        return;
    }
    const int numero = numeroAtual();
    // The stored row, not the grid's copy: another station may have changed it.
    const impmarc::Marcacao m = impmarc::le(numero);
    if (!m.numero || m.paciente.trimmed().isEmpty()) {
        ui::warning(QStringLiteral("Favor escolher um horário com paciente"));
        return;
    }
    const QDateTime agora = QDateTime::currentDateTime();
    const bool mod2 = LeParametro(QStringLiteral("EtiqMarcModificada2")) == QLatin1String("S");
    const bool mod1 = LeParametro(QStringLiteral("EtiqMarcModificada")) == QLatin1String("S");
    // EtiqMarcModificada2 wins when both parameters are on: the arrival text then comes from the
    // hour alone, whereas EtiqMarcModificada also needs the professional and the day. With neither
    // it stays empty. The text is used in the last voucher branch below.
    const QString chegada = mod2 ? impmarc::janelaChegada(m.hora)
                            : mod1 ? impmarc::chegadaPelaAgenda(m.medico, m.data, m.hora)
                                   : QString();
    // The port belongs to the user's ini, so it can differ between users, while the voucher's
    // message comes from the general ini.
    const QString porta = regImpIni(true, "impressao", "portprint", QStringLiteral("LPT1"));
    const QString mensagem = regImpIni(false, "main", "menscomprovantemarc");
    const bool porUnidade = LeParametro(QStringLiteral("ProducaoPorUnidade")) == QLatin1String("S");
    const bool zebra = regImpIni(true, "impressao", "zebramarcacao", QStringLiteral("N")) == QLatin1String("S");

    bool saiu = false;       // the voucher went out: the printing user is recorded
    bool etiqueta = false;   // and the voucher is marked printed
    // Four vouchers, first match wins: the health department form, the text by unit for a zebra
    // setting, the form by unit, and the plain text. The zebra entry therefore matters only with
    // ProducaoPorUnidade on. Each branch sets saiu and etiqueta, or returns when its text could
    // not be written, and the recording is done once at the end.
    if (LeParametro(QStringLiteral("EtiqMarcSecretariaSaude")) == QLatin1String("S")) {
        impmarc::TPacMarcacao f;
        f.w_Profissional = m.medicoNome;
        // A specialty typed in the window takes precedence; the stored one fills in when the field
        // is blank.
        f.w_Especialidade = Edit1->text().trimmed().isEmpty() ? m.especialidade : Edit1->text().trimmed();
        // perguntaListaEspera, when set, answers in place of the dialog. The answer changes the
        // heading of the form and is not written to the appointment here.
        const bool espera = perguntaListaEspera ? perguntaListaEspera() : ui::confirm(QStringLiteral("Lista de Espera ?"));
        f.QRLabel12 = espera ? QStringLiteral("Lista de Espera") : QStringLiteral("Comprovante de Marcação");
        f.w_texto1 = mensagem;
        f.portal = LeParametro(QStringLiteral("EnderecoPortalPaciente"));
        // In this branch the note box decides whether the form goes out directly. A print that did
        // not happen leaves both flags false, so nothing is recorded.
        saiu = etiqueta = emiteImpressao(f.Documento(numero, agora), cbObsNaEtiqueta->isChecked());
    } else if (porUnidade && zebra) {
        // The lines are built once, so the text written to the port or file and the document
        // printed from it carry the same content and time.
        const QStringList linhas = impmarc::comprovanteUnidade(m, agora);
        if (!regImpGravaPorta(porta, linhas)) return;
        saiu = true;
        // A file is printed through the printer as well; a port printed it already.
        if (porta.compare(QLatin1String("LPT1"), Qt::CaseInsensitive) != 0 && !impmarc::ehPorta(porta))
            etiqueta = emiteImpressao(impmarc::documentoTexto(linhas), true);
    } else if (porUnidade) {
        impmarc::TRelComprovanteMarcacao f;
        f.QRMemo2 = mensagem;
        // This form is not marked as a label: etiqueta stays false and the final update sets
        // IMPRESSO alone.
        saiu = emiteImpressao(f.Documento(numero, agora), false);
    } else {
        impmarc::OpcoesTexto o;
        o.chegada = chegada;
        o.personalizada = mod1 || mod2;
        o.pontualidade = cbObsNaEtiqueta->isChecked();
        o.razaoSocial = impmarc::leEmpresa().razaoSocial;
        if (!regImpGravaPorta(porta, impmarc::comprovanteTexto(m, o, agora))) return;
        // The box was already read into o.pontualidade. It is cleared after a successful write, so
        // the note applies to one voucher, while a failed attempt keeps the tick for the retry.
        cbObsNaEtiqueta->setChecked(false);
        saiu = etiqueta = true;
    }
    if (saiu) {
        // Both statements use :U and :NUMERO, so one parameter list serves them. m.paciente is the
        // name that was printed; if the slot has changed hands since, a warning appears and no
        // stamp is written.
        regImpGrava(numero, m.paciente,
                    etiqueta ? QStringLiteral("UPDATE MARCACAO SET IMPRESSO = :U, IMPRESSOETIQUETA = 'S' WHERE NUMERO = :NUMERO")
                             : QStringLiteral("UPDATE MARCACAO SET IMPRESSO = :U WHERE NUMERO = :NUMERO"),
                    {{QStringLiteral("U"), Sessao().UsuarioEmUso.toInt()}, {QStringLiteral("NUMERO"), numero}});
        // Runs whatever regImpGrava answered: after a refusal the row on the screen is the
        // outdated one.
        recarregaEm(numero);
    }
}

// Shows a message and prints nothing, which is why there is no print right check. The code comes
// from the grid's current row, so the slot number is tested before Marcacao is read.
void TRegMarcacao::Label18DblClick()
{
    const int numero = numeroAtual();
    if (!numero) return;
    const QString codigo = Marcacao->fieldByName(QStringLiteral("CODIGOAMB"))->asString().trimmed();
    db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
    q.setSql(QStringLiteral("SELECT FIRST 1 OBSERVACAO FROM SERVICOS WHERE A_CODAMB = :C AND TABELA = 1"));
    q.setParam(QStringLiteral("C"), codigo);
    q.open();
    // No row means the code is not in table 1 of SERVICOS. A row with a blank OBSERVACAO is a
    // different case and gets its own message below.
    if (q.isEmpty()) {
        ui::information(QStringLiteral("Procedimento não encontrado"));
        return;
    }
    const QString orientacao = q.field(0)->asString().trimmed();
    ui::information(orientacao.isEmpty() ? QStringLiteral("Não Existe Nenhuma Orientação para realização desse procedimento") : orientacao);
}

void TRegMarcacao::AutorizacaoClick(const std::optional<QString>& letra)
{
    regImpExigeImpressao(this);
    // The exam entries pass a letter, such as "R" for Raio x, which stays in the member;
    // std::nullopt leaves the member as it is.
    if (letra) TIPOEXAMEREL = *letra;
    const int numero = numeroAtual();
    if (!numero) return;
    const impmarc::Marcacao m = impmarc::le(numero);
    impmarc::TFicha_AutorizaProcedimento f;
    f.TIPOEXAMEREL = TIPOEXAMEREL;
    // Group and code are joined without a separator: group "02", code "1234" and name "ECG" give
    // "021234 - ECG".
    f.w_NomePrincipal = m.grupoSus + m.codigoAmb + QStringLiteral(" - ") + m.nomeProc;
    f.w_Rodape1 = rodapeImpressao();
    f.w_Rodape2 = QString();
    // The attendance data may not exist, and its dataset may be closed or empty. The tests run in
    // that order before the field is read; if one fails, codigoCps keeps the form's initial value.
    db::DataSet* cps = DadosAtendimento() ? DadosAtendimento()->CPS1 : nullptr;
    if (cps && cps->active() && !cps->isEmpty()) f.codigoCps = cps->fieldByName(QStringLiteral("CODIGOCPS"))->asInteger();
    emiteImpressao(f.Documento(numero), false);
}

void TRegMarcacao::FichadeEGC1Click()
{
    regImpExigeImpressao(this);
    const int numero = numeroAtual();
    if (!numero) return;
    // The menu is closed before the output starts, so it does not stay open over the sheet's
    // window or dialog.
    PopupMenu2->close();
    impmarc::TFicha_ECG f;
    f.w_Rodape1 = rodapeImpressao();
    // The result is not used: unlike the voucher, this sheet leaves no mark on the appointment.
    emiteImpressao(f.Documento(numero), false);
}
