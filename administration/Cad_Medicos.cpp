#include "administration/Cad_Medicos.h"

#include <QtCore/QBuffer>
#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QEvent>
#include <QtCore/QLocale>
#include <QtCore/QSignalBlocker>
#include <QtCore/QUrl>
#include <QtCore/QVariant>
#include <QtGui/QAction>
#include <QtGui/QDesktopServices>
#include <QtGui/QImage>
#include <QtGui/QKeyEvent>
#include <QtGui/QKeySequence>
#include <QtGui/QPixmap>
#include <QtGui/QShortcut>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QFileDialog>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabWidget>
#include <exception>
#include <optional>
#include <stdexcept>

#include "administration/FichasMedico.h"
#include "administration/DireitosJanela.h"
#include "administration/HonorarioMedico.h"
#include "clinical_documents/BancoImagens.h"
#include "core/Documentos.h"
#include "core/Formatacao.h"
#include "core/SenhaHash.h"
#include "data/Acessos.h"
#include "data/Arquivos.h"
#include "data/CamposRegra.h"
#include "data/DadosEmpresa.h"
#include "data/DadosProfissionais.h"
#include "data/DadosUsuarios.h"
#include "data/Navegacao.h"
#include "data/Parametros.h"
#include "data/Programas.h"
#include "data/RegrasMedicos.h"
#include "data/Sessao.h"
#include "data/U_SGBD.h"
#include "data/UtilJanelas.h"
#include "lookups/Consulta.h"
#include "lookups/ConsultaConvenio.h"
#include "lookups/ConsultaMedicos.h"
#include "lookups/ConsultaProc.h"
#include "patients/Envelope.h"
#include "physician_record/PaginaRegistro.h"
#include "platform/db/DataSet.h"
#include "platform/db/DataSource.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/report/Document.h"
#include "platform/report/Item.h"
#include "platform/ui/Colors.h"
#include "platform/ui/DBControls.h"
#include "platform/ui/DBRichEdit.h"
#include "platform/ui/ErrorHandler.h"
#include "platform/ui/MainFrame.h"
#include "platform/ui/PageScroll.h"
#include "platform/os/Log.h"
#include "platform/ui/Messages.h"
#include "ui_Cad_Medicos.h"

namespace {

// The program name under which this window's rights are looked up, both for enabling buttons and
// for refusing actions. It must stay equal to the name the rights are stored under, accents
// included, hence the UTF-8 conversion at each use.
const char kMedicosPrograma[] = "Cadastro de Profissionais";

// A closed dataset counts as not editing. It serves Medicos and the hanging lists alike, so
// callers pass the one they are about to write to.
bool cadMedEditando(const db::DataSet* ds)
{
    return ds->active() && (ds->state() == db::State::Edit || ds->state() == db::State::Insert);
}

// A list hanging from the professional shown (its parameter :A_MEDICOS comes
// from his row): statements from the table's columns; each save and delete
// committed at once and the list read again on the same row.
struct CadMedLista {
    // Must end before any WHERE: the filter follows as the second SQL line, and the refresh
    // statement appends a WHERE of its own.
    QString select;       // columns and joins
    QString filtro;       // the professional's rows and their order
    QString tabela;
    // The bare column name, used for the field, the insert and the WHERE of update and delete.
    QString chave;
    // Needs the table alias where the select joins other tables, for instance D.INDICE, so that
    // the refresh statement names one column without ambiguity.
    QString chaveSelect;  // the key as the select names it
    QString gerador;
    // Columns that come from joined tables are left out of here, so they can be shown and even set
    // on the row without ever being written to the database.
    QStringList colunas;  // written besides the key
};

// Builds every statement from the description. For MEDICOREST with A_MEDICOS, CONVENIO and TIPO
// the insert becomes INSERT INTO MEDICOREST (INDICE, A_MEDICOS, CONVENIO, TIPO) VALUES (:INDICE,
// :A_MEDICOS, :CONVENIO, :TIPO), and the update sets the same three columns WHERE INDICE =
// :OLD_INDICE. The dataset is returned closed and belongs to dono.
db::DataSet* cadMedLista(QObject* dono, db::DataSource* medico, const CadMedLista& d)
{
    TSGBD& s = *SGBD();
    auto* ds = new db::DataSet(s.Fatura, s.TransFatura, dono);
    ds->setSql(QStringList{d.select, d.filtro});
    ds->keyFields = d.chave;
    // The key is drawn when the row is posted, so an include that is cancelled before then uses up
    // no number.
    ds->generatorField = {d.chave, d.gerador, 1, db::DataSet::GeneratorField::Apply::OnPost};
    QStringList sets, valores;
    for (const QString& c : d.colunas) {
        sets << c + QStringLiteral(" = :") + c;
        valores << QStringLiteral(":") + c;
    }
    ds->setInsertSql(QStringLiteral("INSERT INTO %1 (%2, %3) VALUES (:%2, %4)")
                         .arg(d.tabela, d.chave, d.colunas.join(QStringLiteral(", ")), valores.join(QStringLiteral(", "))));
    // The OLD_ parameter is the key as it was read, so the statement finds the stored row whatever
    // the edited row now holds.
    ds->setModifySql(QStringLiteral("UPDATE %1 SET %2 WHERE %3 = :OLD_%3").arg(d.tabela, sets.join(QStringLiteral(", ")), d.chave));
    ds->setDeleteSql(QStringLiteral("DELETE FROM %1 WHERE %2 = :OLD_%2").arg(d.tabela, d.chave));
    ds->setRefreshSql(d.select + QStringLiteral(" WHERE %1 = :%2").arg(d.chaveSelect, d.chave));
    if (medico) ds->setMasterSource(medico);
    // The bookmark is taken before the close, which loses the position, and restored after the
    // reopen. The reread puts the row in its sorted place and brings the joined names from the
    // database.
    const auto grava = [](db::DataSet& l) {
        l.transaction()->commitRetaining();
        const db::Bookmark marca = l.bookmark();
        l.close();
        l.open();
        l.gotoBookmark(marca);
    };
    // A caller that assigns afterPost or afterDelete later replaces this commit. Use db::chain to
    // add to it, as the specialties list does.
    ds->afterPost = grava;
    ds->afterDelete = grava;
    return ds;
}

// The logged user's right on this window, asked when an action runs.
void cadMedExige(const char* coluna) { ExigeDireitoPrograma(QString::fromUtf8(kMedicosPrograma), coluna); }

// The fee, insurer and specialty pages are shown only to a user who may
// include and change: whatever reaches them (a key, a button, a grid) asks
// for both, and for the action's own right.
void cadMedExigeHonorario(const char* coluna)
{
    // The action's own right comes last, so changing a row asks for ALTERAR twice, while deleting
    // asks for three different rights.
    cadMedExige("INCLUIR");
    cadMedExige("ALTERAR");
    cadMedExige(coluna);
}

// Splits at single spaces. A column list spread over several string literals therefore needs a
// space at the end of each piece, or two names run together; a doubled space would yield an empty
// column name and break the built SQL.
QStringList cadMedColunas(const char* lista) { return QString::fromLatin1(lista).split(QLatin1Char(' ')); }

// A user code that is not a number gives 0, which would then be stamped into the user columns.
int cadMedUsuario() { return Sessao().UsuarioEmUso.toInt(); }

}  // namespace

TCad_Medicos::TCad_Medicos(QWidget* parent) : QWidget(parent), m_ui(new Ui::TCad_Medicos)
{
    m_ui->setupUi(this);
    // The professional's name whole at its 40 characters.
    m_ui->w_A_NOME->showWhole(40);
    Medicos = DadosProfissionais()->Medicos;
    Medicos->setObjectName(QStringLiteral("MEDICOS"));
    xMedicos = new db::DataSource(Medicos, this);
    // The row changes only through the record bar.
    xMedicos->autoEdit = false;

    // The pages made of grids are not in this list; montaGrades gives their grids data sources of
    // their own.
    for (QWidget* raiz : {static_cast<QWidget*>(m_ui->GrupoIdentificacao), static_cast<QWidget*>(m_ui->TabGeral),
                          static_cast<QWidget*>(m_ui->TabPJ), static_cast<QWidget*>(m_ui->TabAtendimento),
                          static_cast<QWidget*>(m_ui->TabEspecialidades)})
        LigaControlesRegistro(raiz, xMedicos);
    m_ui->w_GRUPOPERC->setDataSource(xMedicos);
    m_ui->w_GRUPOPERC->setDataField(QStringLiteral("GRUPOPERC"));
    m_ui->w_A_MEDICOS->setReadOnly(true);
    const struct {
        ui::DBEdit* edit;
        const char* mascara;
    } mascaras[] = {{m_ui->w_CNPJ, "99.999.999/9999-99;0;_"}, {m_ui->w_A_CPF, "999.999.999-99;0;_"}, {m_ui->w_CEP, "99.999-999;0;_"},
                    {m_ui->w_CEP1, "99.999-999;0;_"},         {m_ui->w_NUMEROPIS, "999.99999.99-9;0;_"}};
    for (const auto& m : mascaras) m.edit->setEditMask(QLatin1String(m.mascara));

    // The lists must exist before the loop below sets their hooks and before any page can be
    // shown.
    montaGrades();
    // Every list hangs from the professional: changing it is changing him.
    for (db::DataSet* ds : {EspecialidadesMed, CNS, Unidades, DefProf, DefProfMM, DefProfDesconto, DefProfRateio, DefProfSol, MedicoRest,
                            DefProf4, MedicoCobranca}) {
        // The units list asks only for the right of the action itself; the other lists also
        // require the include and change rights. The flag and the check are copied into the hooks,
        // which outlive this loop.
        const bool honorario = ds != Unidades;
        const auto exige = [honorario](const char* coluna) { honorario ? cadMedExigeHonorario(coluna) : cadMedExige(coluna); };
        // These hooks run before the list changes state, so they cover the grid's own keys as well
        // as the lookups and buttons of this window that call append or edit directly.
        ds->beforeInsert = [exige](db::DataSet&) { exige("INCLUIR"); };
        ds->beforeEdit = [exige](db::DataSet&) { exige("ALTERAR"); };
        ds->beforeDelete = [exige](db::DataSet&) { exige("EXCLUIR"); };
    }

    // Wraps every click handler in ui::guarded, so the exceptions that refusals and rule checks
    // throw stop at the click and do not reach Qt's event loop.
    const auto liga = [this](QAbstractButton* b, std::function<void()> f) { connect(b, &QAbstractButton::clicked, this, ui::guarded(std::move(f))); };
    liga(m_ui->BotaoIncluir, [this] { Incluir(); });
    liga(m_ui->BotaoAlterar, [this] { Alterar(); });
    liga(m_ui->BotaoExcluir, [this] { Excluir(); });
    liga(m_ui->BotaoGravar, [this] { Gravar(); });
    liga(m_ui->BotaoCancelar, [this] { Cancelar(); });
    liga(m_ui->BotaoBuscaCodigo, [this] { BuscaCodigo(); });
    liga(m_ui->BotaoBuscaNome, [this] { BuscaNome(); });
    liga(m_ui->BotaoBuscaConselho, [this] { BuscaConselho(); });
    liga(m_ui->BotaoBuscaCPF, [this] { BuscaCPF(); });
    liga(m_ui->BotaoBuscaCNS, [this] { BuscaCNS(); });
    liga(m_ui->BotaoGerarUsuario, [this] { GeraUsuario(); });
    liga(m_ui->BotaoImagem, [this] { m_ui->PageControl1->setCurrentWidget(m_ui->TabDocumentos); });
    liga(m_ui->BotaoAuditoria, [this] {
        const auto t = [this](const char* c) { return regra::tx(Medicos, c); };
        MostraAuditoria(t("CODIGO"), t("A_CODIGO1"), t("DATA1"), t("DATA2"), t("IP"), t("VERSAO"), t("IP1"), t("VERSAO1"));
    });
    liga(m_ui->BotaoEmail, [this] {
        const QString email = m_ui->w_EMAIL->text().trimmed();
        if (!email.isEmpty()) QDesktopServices::openUrl(QUrl(QStringLiteral("mailto:") + email));
    });
    liga(m_ui->BotaoSite, [this] {
        QString site = m_ui->w_HTML->text().trimmed();
        if (site.isEmpty()) return;
        // Without a scheme QUrl would take the text as a relative path, so one is added when the
        // text has no "://".
        if (!site.contains(QLatin1String("://"))) site.prepend(QStringLiteral("http://"));
        QDesktopServices::openUrl(QUrl(site));
    });
    liga(m_ui->BotaoCEPInternet, [] { QDesktopServices::openUrl(QUrl(QStringLiteral("https://buscacepinter.correios.com.br/"))); });
    liga(m_ui->BotaoMapa, [this] { MostraMapaEndereco(m_ui->w_ENDERECO->text(), m_ui->cbCidade->currentText(), regra::tx(Medicos, "UF")); });
    // Null is written because the choice list offers no way back to "none". Outside an edit it
    // starts one, after asking for the right; the row is saved later by Gravar like any other
    // change.
    liga(m_ui->BotaoLimpaTipoEmpresa, [this] {
        if (!Medicos->active() || Medicos->isEmpty()) return;
        if (!cadMedEditando(Medicos)) {
            cadMedExige("ALTERAR");
            Medicos->edit();
        }
        regra::poe(Medicos, "TIPOEMPRESA", QVariant());
    });
    // The numbers are the direction codes of NavegaRegistro: 1 first, 2 previous, 3 next, 4 last.
    // Cancelar also uses 4.
    const struct {
        QPushButton* botao;
        int tipo;
    } navega[] = {{m_ui->BotaoPrimeiro, 1}, {m_ui->BotaoAnterior, 2}, {m_ui->BotaoProximo, 3}, {m_ui->BotaoUltimo, 4}};
    for (const auto& n : navega)
        liga(n.botao, [this, tipo = n.tipo] {
            // Moving to another record replaces the row, so it is refused while there are unsaved
            // changes. The direction was copied into the handler, since n no longer exists when
            // the click comes.
            if (cadMedEditando(Medicos)) return;
            NavegaRegistro(QStringLiteral("A_MEDICOS"), QStringLiteral("GEN_MEDICOS"), xMedicos, tipo, 1);
        });
    liga(m_ui->BitBtn1, [this] { CopiaEstrutura(); });
    liga(m_ui->SpeedButton8, [this] { CopiaRegraParaTodos(); });
    liga(m_ui->sbArquiva, [this] { Arquiva(); });
    liga(m_ui->sbRestaura, [this] { Restaura(); });
    liga(m_ui->sbDelDefProfMed, [this] { ApagaArquivo(); });
    liga(m_ui->sbIncluirConvBloqueado, [this] { BloqueiaTodosConvenios(); });
    liga(m_ui->auditdefhon2, [this] {
        if (!DefProf->active() || DefProf->isEmpty()) return;
        const auto t = [this](const char* c) { return regra::tx(DefProf, c); };
        MostraAuditoria(t("USER1"), t("USER2"), t("DATASINC1"), t("DATASINC2"), t("IP"), t("VERSAO"), t("IP1"), t("VERSAO1"));
    });
    // No right is asked here: the edit runs the beforeEdit hook set above, which asks for it.
    liga(m_ui->sbLimpaMoeda, [this] {
        if (!DefProf4->active() || DefProf4->isEmpty()) return;
        if (!cadMedEditando(DefProf4)) DefProf4->edit();
        regra::poe(DefProf4, "MOEDA", QVariant());
    });
    // The registry's prints.
    liga(m_ui->BotaoAniversariantes, [this] {
        fichasmedico::mostra(fichasmedico::ListaUserNasc(fichasmedico::SQLAniversariantesMedicos()), m_ui->cbAnivDireto->isChecked());
    });
    liga(m_ui->BotaoObservacoes, [this] { fichasmedico::mostra(fichasmedico::RelMedObs(), m_ui->cbObsDireto->isChecked()); });
    liga(m_ui->BotaoFicha, [this] {
        fichasmedico::mostra(m_ui->cbFichaVazia->isChecked() ? fichasmedico::FichaMedicoVazia() : fichasmedico::Ficha_MedicoCompleta(medicoMostrado()),
                             m_ui->cbFichaDireto->isChecked());
    });
    // No blank variant of the public health system's sheet exists.
    m_ui->cbFichaSUSVazia->setVisible(false);
    liga(m_ui->BotaoFichaSUS, [this] { fichasmedico::mostra(fichasmedico::Ficha_FCNES(), m_ui->cbFichaSUSDireto->isChecked()); });
    liga(m_ui->BotaoMala, [this] {
        bool ok = false;
        // The number is read in the user's locale, so with Brazilian settings "12,7" is the right
        // form. Ativa writes its default with the same locale for this reason.
        const double topo = QLocale().toDouble(m_ui->edTopo->text().trimmed(), &ok);
        if (!ok) regra::recusa(ui::MsgKind::Error, QStringLiteral("'%1' não é um valor válido.").arg(m_ui->edTopo->text()));
        // The height must be a whole number; "104" passes and "104,5" is refused. The refusal has
        // to leave the handler by exception, as the code below relies on both values being good.
        const int altura = m_ui->edAltura->text().trimmed().toInt(&ok);
        if (!ok) regra::recusa(ui::MsgKind::Error, QStringLiteral("'%1' não é um número válido.").arg(m_ui->edAltura->text()));
        try {
            fichasmedico::mostra(fichasmedico::EtiquetaMedicos(m_ui->cbImprimir->currentText(), regra::tx(Medicos, "ESPECIAL"), medicoMostrado(), topo, altura),
                                 false);
        } catch (const std::invalid_argument& e) {
            // The label builder reports values it cannot use with std::invalid_argument; this
            // turns that into the same kind of refusal as the two checks above.
            regra::recusa(ui::MsgKind::Error, QString::fromStdString(e.what()));
        }
    });
    liga(m_ui->BitBtn2, [this] { fichasmedico::mostra(fichasmedico::RelDefHon(medicoMostrado(), m_ui->cbTodos->isChecked()), false); });
    // The envelope is filled from the row, so text not yet committed by an entry is not printed.
    liga(m_ui->BotaoEnvelope, [this] {
        if (!Medicos->active() || Medicos->isEmpty()) return;
        TEnvelope envelope;
        envelope.w_Att->text.clear();
        envelope.w_Codigo->text.clear();
        envelope.w_Nome->text = regra::tx(Medicos, "A_NOME");
        envelope.w_Endereco3->text = regra::tx(Medicos, "ENDERECO") + QStringLiteral(", ") + regra::tx(Medicos, "BAIRRO");
        // A postcode of eight characters is punctuated: "40285001" gives "40" + "." + "285" + "-"
        // + "001", that is 40.285-001. One of another length is printed as it is stored.
        const QString cep = regra::tx(Medicos, "CEP").trimmed();
        envelope.w_Endereco4->text = regra::tx(Medicos, "CIDADE") + QStringLiteral(" / ") + regra::tx(Medicos, "UF") + QStringLiteral("   C.E.P.:") +
                                     (cep.size() == 8 ? cep.left(2) + QLatin1Char('.') + cep.mid(2, 3) + QLatin1Char('-') + cep.mid(5) : cep);
        fichasmedico::mostra(envelope.layout(), m_ui->cbEnvelopeDireto->isChecked());
    });
    connect(m_ui->cbVencimentoProc, &QCheckBox::toggled, this, [this](bool on) { ui::runGuarded([this, on] { FiltraVencidos(on); }); });
    // With this policy Qt builds the right-click menu from the actions added to the grid.
    m_ui->GridProcedimento->setContextMenuPolicy(Qt::ActionsContextMenu);
    auto* duplicados = new QAction(QStringLiteral("Excluir duplicados"), m_ui->GridProcedimento);
    duplicados->setObjectName(QStringLiteral("Excluirduplicados1"));
    m_ui->GridProcedimento->addAction(duplicados);
    connect(duplicados, &QAction::triggered, this, ui::guarded([this] { ExcluiDuplicados(); }));

    // Keys that call a method directly bypass the button, so those methods test for themselves
    // whether they may run. Keys that use click() do nothing while their button is disabled. Note
    // the directions: Ctrl+Down goes to the first record and Ctrl+Up to the last.
    const struct {
        const char* tecla;
        std::function<void()> acao;
    } teclas[] = {
        {"Ctrl+N", [this] { Incluir(); }},
        {"Ctrl+E", [this] { Alterar(); }},
        {"Ctrl+G", [this] { Gravar(); }},
        {"Esc", [this] { Cancelar(); }},
        {"F6", [this] { BuscaCodigo(); }},
        {"F3", [this] { BuscaNome(); }},
        {"Ctrl+Down", [this] { m_ui->BotaoPrimeiro->click(); }},
        {"Ctrl+Left", [this] { m_ui->BotaoAnterior->click(); }},
        {"Ctrl+Right", [this] { m_ui->BotaoProximo->click(); }},
        {"Ctrl+Up", [this] { m_ui->BotaoUltimo->click(); }},
        {"F7", [this] { vaiParaPagina(0); }},
        {"F8", [this] { vaiParaPagina(1); }},
        {"F9", [this] { vaiParaPagina(2); }},
        {"F10", [this] { vaiParaPagina(3); }},
        {"Ctrl+I", [this] { m_ui->BotaoEnvelope->click(); }},
    };
    // The context limits the keys to the time when the focus is inside this window, so other open
    // windows can use the same combinations.
    for (const auto& t : teclas) {
        auto* atalho = new QShortcut(QKeySequence(QLatin1String(t.tecla)), this, ui::guarded(t.acao));
        atalho->setContext(Qt::WidgetWithChildrenShortcut);
    }

    // The choice lists that store a code other than their text's first letter.
    connect(m_ui->cbGrupo, &QComboBox::activated, this, [this](int i) { poeCombo(m_ui->cbGrupo, "A_GRUPOM", m_ui->cbGrupo->itemData(i)); });
    connect(m_ui->cbEspecial, &QComboBox::activated, this, [this](int i) { poeCombo(m_ui->cbEspecial, "ESPECIAL", m_ui->cbEspecial->itemData(i)); });
    connect(m_ui->cbConselho, &QComboBox::activated, this, [this](int i) { poeCombo(m_ui->cbConselho, "TIPOCONSELHO", m_ui->cbConselho->itemData(i)); });
    connect(m_ui->cbPosto, &QComboBox::activated, this, [this](int i) { poeCombo(m_ui->cbPosto, "POSTO", m_ui->cbPosto->itemData(i)); });
    // The items read as code, dash and name, so the first two characters of "BA - Bahia" are the
    // UF to be stored.
    connect(m_ui->cbUF, &QComboBox::activated, this, [this](int i) { poeCombo(m_ui->cbUF, "UF", m_ui->cbUF->itemText(i).left(2)); });
    connect(m_ui->cbCidade, &QComboBox::activated, this, [this](int i) { poeCombo(m_ui->cbCidade, "CIDADE", m_ui->cbCidade->itemText(i).left(20)); });
    // The town can also be typed freely, which sends no activated signal. The text is compared
    // with the row first, cut to the same 20 characters, so that merely leaving the entry does not
    // mark an unchanged row as changed.
    connect(m_ui->cbCidade->lineEdit(), &QLineEdit::editingFinished, this, [this] {
        if (cadMedEditando(Medicos) && m_ui->cbCidade->currentText().left(20) != regra::tx(Medicos, "CIDADE"))
            poeCombo(m_ui->cbCidade, "CIDADE", m_ui->cbCidade->currentText().left(20));
    });
    // Position 0 stores "S" and position 1 stores "N"; mostraLinha makes the same translation
    // backwards. Reordering the items in the form would swap the stored values.
    connect(m_ui->cbCO, &QComboBox::activated, this, [this](int i) { poeCombo(m_ui->cbCO, "CO", QLatin1String(i == 0 ? "S" : "N")); });
    // As with the combo above, the position decides: 0 is "C" and 1 is "F", and mostraLinha must
    // agree.
    connect(m_ui->cbAIH, &QComboBox::activated, this, [this](int i) { poeCombo(m_ui->cbAIH, "AIHCNSCPF", QLatin1String(i == 0 ? "C" : "F")); });
    for (QWidget* w : {static_cast<QWidget*>(m_ui->w_A_NOME), static_cast<QWidget*>(m_ui->w_APELIDO), static_cast<QWidget*>(m_ui->w_TITULO),
                       static_cast<QWidget*>(m_ui->w_A_CREMEB), static_cast<QWidget*>(m_ui->w_FOTO), static_cast<QWidget*>(m_ui->cbUF),
                       static_cast<QWidget*>(m_ui->cbCidade)})
        w->installEventFilter(this);

    connect(m_ui->PageControl2, &QTabWidget::currentChanged, this, [this](int) {
        ui::runGuarded([this] {
            for (db::Query* q : {static_cast<db::Query*>(DefProfSol), static_cast<db::Query*>(DefProfRateio)})
                if (!q->active()) q->open();
        });
    });
    // The entries, found once: their colour follows the focus.
    for (QWidget* w : findChildren<QWidget*>())
        if (qobject_cast<ui::DBEdit*>(w) || qobject_cast<ui::DBRichEdit*>(w) || qobject_cast<QComboBox*>(w)) {
            ui::paintEntryFocus(w, false);
            // Some of these widgets already have the filter from the loop further up. Qt moves a
            // filter that is installed again instead of calling it twice, so the checks made on
            // leaving a field still run once.
            w->installEventFilter(this);
        }
    connect(m_ui->PageControl1, &QTabWidget::currentChanged, this, [this](int p) { ui::runGuarded([this, p] { mudouPagina(p); }); });
    // The combos, the photo and the enabled states are set by hand in mostraLinha, so it has to
    // run both when the row changes and when a single field does.
    connect(xMedicos, &db::DataSource::recordChanged, this, [this] { mostraLinha(); });
    connect(xMedicos, &db::DataSource::fieldChanged, this, [this] { mostraLinha(); });
    // The state decides which buttons are enabled and also whether the fee box may be changed,
    // hence both calls.
    connect(xMedicos, &db::DataSource::stateChanged, this, [this] {
        estadoMudou();
        mostraLinha();
    });

    // Installation kinds: military (4) and public health system (3).
    const QString tipo = regra::txAberto(DadosEmpresa()->Empresas, "TIPOEMPRESA").trimmed();
    const bool militar = tipo == QLatin1String("4");
    m_ui->PainelMilitar->setVisible(militar);
    // The company page is hidden only here. The fee and insurer pages are set again in Ativa,
    // which repeats the military test; a change to this rule has to be made in both places.
    if (militar) {
        for (QWidget* p : {m_ui->TabHonorario, m_ui->TabConvenio, m_ui->TabPJ})
            m_ui->PageControl1->setTabVisible(m_ui->PageControl1->indexOf(p), false);
        m_ui->w_HONORARIO->setVisible(false);
        m_ui->RotuloSUS->setText(QStringLiteral("NIP"));
        m_ui->RotuloNome->setText(QStringLiteral("N. Guerra"));
        m_ui->RotuloApelido->setText(QStringLiteral("Nome"));
    }
    m_ui->GrupoCO->setVisible(tipo != QLatin1String("3"));
    // The units page shows only if the parameter is exactly "S"; a blank or different value hides
    // it.
    m_ui->PageControl1->setTabVisible(m_ui->PageControl1->indexOf(m_ui->TabUnidades),
                                      LeParametro(QStringLiteral("ProducaoPorUnidade")) == QLatin1String("S"));

    // The combos are filled before the row is opened, so that the display set off by the open can
    // find the row's codes in them.
    ui::runGuarded([this] {
        enchelistas();
        Medicos->close();
        Medicos->setSqlLine(1, SQLUltimoRegistro(QStringLiteral("A_MEDICOS"), QStringLiteral("MEDICOS"), QStringLiteral("GEN_MEDICOS"),
                                                 JanelaNavegacao, nullptr, nullptr));
        Medicos->open();
        if (DadosProfissionais()->PesquisaMed && !DadosProfissionais()->PesquisaMed->active()) DadosProfissionais()->PesquisaMed->open();
    });
    m_ui->PageControl1->setCurrentWidget(m_ui->TabGeral);
    // Glyphs of the buttons, when the installation has them.
    if (ExisteFigura(QStringLiteral("primeiro.bmp"))) {
        // A picture that fails to load is logged and the buttons keep their look; it must not keep
        // the window from opening.
        try {
            CarregaFigurasBotoes(m_ui->BotaoPrimeiro, m_ui->BotaoAnterior, m_ui->BotaoProximo, m_ui->BotaoUltimo, m_ui->BotaoIncluir,
                                 m_ui->BotaoAlterar, m_ui->BotaoExcluir, m_ui->BotaoGravar, m_ui->BotaoCancelar);
        } catch (...) {
            os::logSwallowed("TCad_Medicos figuras");
        }
    }
    // Unlike the glyphs above, each picture is looked for by itself, so a missing one leaves only
    // its own button without an icon.
    for (const auto& [arquivo, botao] : {std::pair{"commit.bmp", m_ui->BotaoGerarUsuario}, {"envelope.bmp", m_ui->BotaoEnvelope},
                                         {"print1.bmp", m_ui->BotaoAniversariantes}, {"print1.bmp", m_ui->BotaoObservacoes},
                                         {"print1.bmp", m_ui->BotaoFicha}, {"print1.bmp", m_ui->BotaoFichaSUS}})
        if (ExisteFigura(QLatin1String(arquivo))) botao->setIcon(FiguraBotao(QLatin1String(arquivo)));
    // The pages scroll; the header and the bars stay in sight.
    ui::scrollTabPages(m_ui->PageControl1);
    // The rights and parameters as the window stands now; again whenever it
    // becomes the active window.
    ui::runGuarded([this] { Ativa(); });
    // Runs outside the guarded blocks, so the controls are set even when opening the registry
    // failed; with a closed dataset they come out blank.
    mostraLinha();
}

TCad_Medicos::~TCad_Medicos()
{
    // The data sources are children of the window and are destroyed by the base class, after m_ui
    // is gone. Cutting their signals now keeps a late one from reaching mostraLinha or
    // estadoMudou. Direct children are enough, since the sources made here and in montaGrades have
    // the window as parent.
    for (db::DataSource* fonte : findChildren<db::DataSource*>(Qt::FindDirectChildrenOnly)) fonte->disconnect(this);
    delete m_ui;
}

// Builds the lists first, each with its defaults and field checks, and then ties them to their
// grids, pick lists and lookups. The lists stay closed here; they are opened when a page needs
// them. Lambdas kept by a dataset or grid capture this or a dataset pointer, both of which live as
// long as the window.
void TCad_Medicos::montaGrades()
{
    EspecialidadesMed = cadMedLista(
        this, xMedicos,
        {QStringLiteral("SELECT D.INDICE, D.A_MEDICOS, D.ESPECIALIDADE, D.ATIVO, D.CNESBRANCO, D.RQE, E.NOME FROM DEFPROF1 D "
                        "LEFT JOIN ESPECIALIDADE E ON E.CODESP = D.ESPECIALIDADE"),
         QStringLiteral("WHERE D.A_MEDICOS = :A_MEDICOS ORDER BY E.NOME"), QStringLiteral("DEFPROF1"), QStringLiteral("INDICE"),
         QStringLiteral("D.INDICE"), QStringLiteral("GEN_DEFPROF1"), cadMedColunas("A_MEDICOS ESPECIALIDADE ATIVO CNESBRANCO RQE")});
    // The master parameter only filters what is read; it does not fill a new row. Without
    // A_MEDICOS set here the row would belong to nobody and disappear at the reread. ATIVO starts
    // as the professional's own value.
    EspecialidadesMed->afterInsert = [this](db::DataSet& ds) {
        regra::poe(&ds, "A_MEDICOS", medicoMostrado());
        regra::poe(&ds, "ATIVO", regra::tx(Medicos, "ATIVO"));
    };
    // The check gives back the specialty's name, which is put in the joined NOME column so the
    // grid shows it at once. NOME is not among the written columns.
    EspecialidadesMed->addField(QStringLiteral("ESPECIALIDADE"))->onValidate = [this](db::Field& f) {
        const QString nome = regrasmedicos::ConfereEspecialidade(medicoMostrado(), f.asString());
        if (!nome.isEmpty()) regra::poe(EspecialidadesMed, "NOME", nome);
    };
    // Chained, not assigned, because assigning would drop the commit and reread that cadMedLista
    // installed. The shared specialties dataset is refreshed only if someone has it open.
    db::chain(EspecialidadesMed->afterPost, [](db::DataSet&) {
        if (DadosProfissionais()->EspMed->active()) {
            DadosProfissionais()->EspMed->close();
            DadosProfissionais()->EspMed->open();
        }
    });

    CNS = cadMedLista(this, xMedicos,
                      {QStringLiteral("SELECT INDICE, PROFISSIONAL, CNS, VALIDOATE, USER1, DATAUSER1, IP1, VERSAO1, USER2, DATAUSER2, IP2, VERSAO2 "
                                      "FROM PROFISSIONAL_CNS"),
                       QStringLiteral("WHERE PROFISSIONAL = :A_MEDICOS ORDER BY VALIDOATE"), QStringLiteral("PROFISSIONAL_CNS"),
                       QStringLiteral("INDICE"), QStringLiteral("INDICE"), QStringLiteral("GEN_PROFISSIONAL_CNS"),
                       cadMedColunas("PROFISSIONAL CNS VALIDOATE USER1 DATAUSER1 IP1 VERSAO1 USER2 DATAUSER2 IP2 VERSAO2")});
    // The first set of user, time, station and version is written once, at the include. The
    // station is cut to 16 characters and the version to 20 before they go into the row.
    CNS->afterInsert = [this](db::DataSet& ds) {
        regra::poe(&ds, "PROFISSIONAL", medicoMostrado());
        regra::poe(&ds, "USER1", cadMedUsuario());
        regra::poe(&ds, "DATAUSER1", QDateTime::currentDateTime());
        regra::poe(&ds, "IP1", Arquivos::IPEstacao.left(16));
        regra::poe(&ds, "VERSAO1", Arquivos::VersaoSistema.left(20));
    };
    // Runs on entering an edit and fills the second set, so the include's stamp is kept and only
    // the latest change is remembered.
    CNS->afterEdit = [](db::DataSet& ds) {
        regra::poe(&ds, "USER2", cadMedUsuario());
        regra::poe(&ds, "DATAUSER2", QDateTime::currentDateTime());
        regra::poe(&ds, "IP2", Arquivos::IPEstacao.left(16));
        regra::poe(&ds, "VERSAO2", Arquivos::VersaoSistema.left(20));
    };

    Unidades = cadMedLista(this, xMedicos,
                           {QStringLiteral("SELECT A.ACESSO_UNIDADE_ID, A.PESSOA, A.PESSOA_TIPO, A.UNIDADE, U.NOME FROM ACESSO_UNIDADE A "
                                           "LEFT JOIN UNIDADENEGOCIO U ON U.CODIGO = A.UNIDADE"),
                            QStringLiteral("WHERE A.PESSOA = :A_MEDICOS AND A.PESSOA_TIPO = 'M' ORDER BY U.NOME"), QStringLiteral("ACESSO_UNIDADE"),
                            QStringLiteral("ACESSO_UNIDADE_ID"), QStringLiteral("A.ACESSO_UNIDADE_ID"), QStringLiteral("GEN_ACESSO_UNIDADE_ID"),
                            cadMedColunas("PESSOA PESSOA_TIPO UNIDADE")});
    // The table also tells kinds of person apart by PESSOA_TIPO, and the filter reads only 'M'. A
    // row saved without it would vanish from the grid at the reread.
    Unidades->afterInsert = [this](db::DataSet& ds) {
        regra::poe(&ds, "PESSOA", medicoMostrado());
        regra::poe(&ds, "PESSOA_TIPO", QStringLiteral("M"));
    };

    // Page "Honorário".
    DefProf = cadMedLista(
        this, xMedicos,
        {QStringLiteral("SELECT D.INDICE, D.A_CODAMB1, D.A_CODAMB2, D.A_MEDICOS, D.PERCENTUAL, D.PERCENTUAL1, D.CONVENIO, D.VALORFIXO, D.PARCEIRO, "
                        "D.PARCEIROPERC, D.FILME, D.CO, D.FILMEPARCEIRO, D.UNIDADENEGOCIO, D.VENCIMENTO, D.USER1, D.USER2, D.DATASINC1, D.DATASINC2, "
                        "D.IP, D.VERSAO, D.IP1, D.VERSAO1, D.GRUPO, D.VALORPARCEIRO, C.A_NOME FROM DEFPROF D LEFT JOIN CONVENIO C ON C.CONVENIO = D.CONVENIO"),
         QStringLiteral("WHERE D.A_MEDICOS = :A_MEDICOS ORDER BY D.A_CODAMB1"), QStringLiteral("DEFPROF"), QStringLiteral("INDICE"),
         QStringLiteral("D.INDICE"), QStringLiteral("GEN_DEFPROF"),
         cadMedColunas("A_CODAMB1 A_CODAMB2 A_MEDICOS PERCENTUAL PERCENTUAL1 CONVENIO VALORFIXO PARCEIRO PARCEIROPERC FILME CO FILMEPARCEIRO "
                       "UNIDADENEGOCIO VENCIMENTO USER1 USER2 DATASINC1 DATASINC2 IP VERSAO IP1 VERSAO1 GRUPO VALORPARCEIRO")});
    // The zeros are meaningful: the checks on CONVENIO and PARCEIRO take 0 as "none given" and
    // look nothing up. The second user and time columns are left for afterEdit.
    DefProf->afterInsert = [this](db::DataSet& ds) {
        regra::poe(&ds, "A_MEDICOS", medicoMostrado());
        for (const char* c : {"CONVENIO", "PERCENTUAL", "PERCENTUAL1", "PARCEIRO", "PARCEIROPERC", "VALORFIXO", "GRUPO"}) regra::poe(&ds, c, 0);
        regra::poe(&ds, "CO", QStringLiteral("S"));
        regra::poe(&ds, "USER1", cadMedUsuario());
        regra::poe(&ds, "DATASINC1", QDateTime::currentDateTime());
        regra::poe(&ds, "IP", Arquivos::IPEstacao.left(16));
        regra::poe(&ds, "VERSAO", Arquivos::VersaoSistema.left(20));
    };
    DefProf->afterEdit = [](db::DataSet& ds) {
        regra::poe(&ds, "USER2", cadMedUsuario());
        regra::poe(&ds, "DATASINC2", QDateTime::currentDateTime());
        regra::poe(&ds, "IP1", Arquivos::IPEstacao.left(16));
        regra::poe(&ds, "VERSAO1", Arquivos::VersaoSistema.left(20));
    };
    // Both ends of the procedure range are required. The check sits before the post, so a row
    // typed in the grid and one filled by the lookup pass through it alike; spaces alone count as
    // empty.
    DefProf->beforePost = [](db::DataSet& ds) {
        for (const char* c : {"A_CODAMB1", "A_CODAMB2"})
            if (regra::tx(&ds, c).trimmed().isEmpty()) throw db::RequiredFieldError(&ds, QLatin1String(c), QLatin1String(c));
    };
    // Only warns: a code missing from SERVICOS is still accepted, so a range may start or end at a
    // code the catalogue lacks. Blank passes here and is caught at the post.
    const auto codigoCatalogo = [](db::Field& f) {
        const QString codigo = f.asString().trimmed();
        if (codigo.isEmpty()) return;
        db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
        q.setSql(QStringLiteral("SELECT FIRST 1 A_CODAMB FROM SERVICOS WHERE A_CODAMB = :C"));
        q.setParam(QStringLiteral("C"), codigo);
        q.open();
        if (q.eof()) ui::warning(QStringLiteral("Codigo não Cadastrado"));
    };
    DefProf->addField(QStringLiteral("A_CODAMB1"))->onValidate = codigoCatalogo;
    DefProf->addField(QStringLiteral("A_CODAMB2"))->onValidate = codigoCatalogo;
    // Zero means no particular insurer and passes. An unknown code is refused, as is one whose
    // LIBERADO is "C" or "B"; any other value of LIBERADO is accepted.
    DefProf->addField(QStringLiteral("CONVENIO"))->onValidate = [this](db::Field& f) {
        if (f.asInteger() == 0) return;
        db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
        q.setSql(QStringLiteral("SELECT A_NOME, LIBERADO FROM CONVENIO WHERE CONVENIO = :C"));
        q.setParam(QStringLiteral("C"), f.asInteger());
        q.open();
        if (q.eof()) regra::recusa(ui::MsgKind::Error, QStringLiteral("Convênio não cadastrado."));
        const QString liberado = q.field(1)->asString().trimmed();
        if (liberado == QLatin1String("C"))
            regra::recusa(ui::MsgKind::Information, QStringLiteral("A Instituição não tem mais nenhum vinculo com o convênio selecionado"));
        if (liberado == QLatin1String("B"))
            regra::recusa(ui::MsgKind::Information, QStringLiteral("O atendimento pelo convênio selecionado está suspenso provisoriamente."));
        // A_NOME belongs to the joined insurer table and is set only so that the grid shows the
        // name before the row is read again.
        regra::poe(DefProf, "A_NOME", q.field(0)->asString());
    };
    // Zero means no partner. A professional who does not exist is refused, and so is one whose
    // ATIVO is "N"; a blank ATIVO passes.
    DefProf->addField(QStringLiteral("PARCEIRO"))->onValidate = [](db::Field& f) {
        if (f.asInteger() == 0) return;
        db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
        q.setSql(QStringLiteral("SELECT ATIVO FROM MEDICOS WHERE A_MEDICOS = :M"));
        q.setParam(QStringLiteral("M"), f.asInteger());
        q.open();
        if (q.eof()) regra::recusa(ui::MsgKind::Error, QStringLiteral("Profissional não Cadastrado"));
        if (q.field(0)->asString().trimmed() == QLatin1String("N"))
            regra::recusa(ui::MsgKind::Error, QStringLiteral("Profissional encontra-se Inativo, impossivel prosseguir"));
    };
    // A fixed partner amount and the partner percentages exclude each other: entering 50 empties
    // PARCEIROPERC and FILMEPARCEIRO. A zero leaves them alone, so clearing the amount does not
    // bring the old percentages back.
    DefProf->addField(QStringLiteral("VALORPARCEIRO"))->onChange = [](db::Field& f) {
        if (f.asFloat() == 0) return;
        regra::poe(f.dataSet(), "PARCEIROPERC", QVariant());
        regra::poe(f.dataSet(), "FILMEPARCEIRO", QVariant());
    };

    DefProfMM = cadMedLista(
        this, xMedicos,
        {QStringLiteral("SELECT D.INDICE, D.A_MEDICOS, D.CODIGOMM, D.PERCENTUAL, D.A_CODAMB1, D.A_CODAMB2, D.PERCENTUAL1, D.CONVENIO, D.VALORFIXO, "
                        "D.PARCEIRO, D.PARCEIROPERC, D.UNIDADENEGOCIO, D.VENCIMENTO, M.A_NOME FROM DEFPROFMM D LEFT JOIN MATMED M ON M.CODIGO = D.CODIGOMM"),
         QStringLiteral("WHERE D.A_MEDICOS = :A_MEDICOS ORDER BY M.A_NOME"), QStringLiteral("DEFPROFMM"), QStringLiteral("INDICE"),
         QStringLiteral("D.INDICE"), QStringLiteral("GEN_DEFPROFMM"),
         cadMedColunas("A_MEDICOS CODIGOMM PERCENTUAL A_CODAMB1 A_CODAMB2 PERCENTUAL1 CONVENIO VALORFIXO PARCEIRO PARCEIROPERC UNIDADENEGOCIO "
                       "VENCIMENTO")});
    DefProfMM->afterInsert = [this](db::DataSet& ds) {
        regra::poe(&ds, "A_MEDICOS", medicoMostrado());
        regra::poe(&ds, "PERCENTUAL", 0);
    };
    // There is no exemption for zero as in the fee rules: each row needs an item found in MATMED,
    // whose name then fills the joined column.
    DefProfMM->addField(QStringLiteral("CODIGOMM"))->onValidate = [this](db::Field& f) {
        db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
        q.setSql(QStringLiteral("SELECT A_NOME FROM MATMED WHERE CODIGO = :C"));
        q.setParam(QStringLiteral("C"), f.asInteger());
        q.open();
        if (q.eof()) regra::recusa(ui::MsgKind::Error, QStringLiteral("Item de Mat/Med. não Cadastrado!"));
        regra::poe(DefProfMM, "A_NOME", q.field(0)->asString());
    };
    // The business unit is optional, so null or blank passes before the query is made.
    DefProfMM->addField(QStringLiteral("UNIDADENEGOCIO"))->onValidate = [](db::Field& f) {
        if (f.isNull() || f.asString().trimmed().isEmpty()) return;
        db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
        q.setSql(QStringLiteral("SELECT CODIGO FROM UNIDADENEGOCIO WHERE CODIGO = :C"));
        q.setParam(QStringLiteral("C"), f.asInteger());
        q.open();
        if (q.eof()) regra::recusa(ui::MsgKind::Error, QStringLiteral("Unidade de Negocio não Cadastrada"));
    };
    // The range columns keep the code in front of the pick list's text.
    for (const char* c : {"A_CODAMB1", "A_CODAMB2"})
        DefProfMM->addField(QLatin1String(c))->onSetText = [](db::Field& f, const QString& texto) { f.setValue(texto.trimmed().left(8)); };

    DefProfDesconto = cadMedLista(this, xMedicos,
                                  {QStringLiteral("SELECT INDICE, A_MEDICOS, DATA, VALOR, PORCENTO, DESCRICAO FROM DEFPROFDESCONTO"),
                                   QStringLiteral("WHERE A_MEDICOS = :A_MEDICOS ORDER BY DATA"), QStringLiteral("DEFPROFDESCONTO"),
                                   QStringLiteral("INDICE"), QStringLiteral("INDICE"), QStringLiteral("GEN_DEFPROFDESCONTO"),
                                   cadMedColunas("A_MEDICOS DATA VALOR PORCENTO DESCRICAO")});
    // PORCENTO is a one-letter flag in this list, not a number, and starts as "N".
    DefProfDesconto->afterInsert = [this](db::DataSet& ds) {
        regra::poe(&ds, "A_MEDICOS", medicoMostrado());
        regra::poe(&ds, "PORCENTO", QStringLiteral("N"));
    };
    // The key sequence is not GEN_ followed by the table's name here, so it cannot be derived from
    // the table when statements are written elsewhere.
    DefProfRateio = cadMedLista(this, xMedicos,
                                {QStringLiteral("SELECT INDICE, A_MEDICOS, PARCEIRO, DATAINICIO, DATAFINAL, PORCENTAGEM FROM DEFPROFRATEIO"),
                                 QStringLiteral("WHERE A_MEDICOS = :A_MEDICOS ORDER BY DATAINICIO"), QStringLiteral("DEFPROFRATEIO"),
                                 QStringLiteral("INDICE"), QStringLiteral("INDICE"), QStringLiteral("GEN_MEDICOS_PERC_GRUPO"),
                                 cadMedColunas("A_MEDICOS PARCEIRO DATAINICIO DATAFINAL PORCENTAGEM")});
    DefProfRateio->afterInsert = [this](db::DataSet& ds) { regra::poe(&ds, "A_MEDICOS", medicoMostrado()); };
    DefProfSol = cadMedLista(this, xMedicos,
                             {QStringLiteral("SELECT INDICE, INICIO, FINAL, A_MEDICOS, PORCENTAGEM, CODIGOAMB1, CODIGOAMB2, DATA1, DATA2, USER1, USER2, "
                                             "FILME, DESCONTAMEDICO FROM DEFPROFSOL"),
                              QStringLiteral("WHERE A_MEDICOS = :A_MEDICOS ORDER BY INICIO"), QStringLiteral("DEFPROFSOL"), QStringLiteral("INDICE"),
                              QStringLiteral("INDICE"), QStringLiteral("GEN_DEFPROFSOL"),
                              cadMedColunas("INICIO FINAL A_MEDICOS PORCENTAGEM CODIGOAMB1 CODIGOAMB2 DATA1 DATA2 USER1 USER2 FILME DESCONTAMEDICO")});
    // This list keeps its stamp in USER1 and DATA1, and changes in USER2 and DATA2, without the
    // station and version kept for the fee rules.
    DefProfSol->afterInsert = [this](db::DataSet& ds) {
        regra::poe(&ds, "A_MEDICOS", medicoMostrado());
        regra::poe(&ds, "USER1", cadMedUsuario());
        regra::poe(&ds, "DATA1", QDateTime::currentDateTime());
    };
    DefProfSol->afterEdit = [](db::DataSet& ds) {
        regra::poe(&ds, "USER2", cadMedUsuario());
        regra::poe(&ds, "DATA2", QDateTime::currentDateTime());
    };
    // The grid offers "Sim" and "Não"; the first letter is what is stored, so they become "S" and
    // "N".
    DefProfSol->addField(QStringLiteral("DESCONTAMEDICO"))->onSetText = [](db::Field& f, const QString& texto) { f.setValue(texto.trimmed().left(1)); };
    // A plain query, since archives are made and removed by statements and not edited in a grid.
    // It takes its :A_MEDICOS from the professional's row like the lists, but recarregaArquivos
    // must reread it after a change.
    DefProfMed = new db::Query(SGBD()->Fatura, SGBD()->TransFatura, this);
    DefProfMed->setSql(QStringLiteral("SELECT INDICE, DESCRICAO, DATA FROM DEFPROFMED WHERE A_MEDICOS = :A_MEDICOS ORDER BY INDICE DESC"));
    DefProfMed->setMasterSource(xMedicos);
    Destinos = new db::Query(SGBD()->Fatura, SGBD()->TransFatura, this);
    Destinos->setSql(QStringLiteral("SELECT A_MEDICOS, A_NOME FROM MEDICOS WHERE ATIVO = 'S' AND (AMB = 'S' OR EME = 'S') ORDER BY A_NOME"));

    // Page "Convênio".
    MedicoRest = cadMedLista(this, xMedicos,
                             {QStringLiteral("SELECT R.INDICE, R.A_MEDICOS, R.CONVENIO, R.TIPO, C.A_NOME, T.DESCRICAO FROM MEDICOREST R "
                                             "JOIN CONVENIO C ON C.CONVENIO = R.CONVENIO LEFT JOIN TIPO T ON T.TIPO = R.TIPO"),
                              QStringLiteral("WHERE R.A_MEDICOS = :A_MEDICOS ORDER BY C.A_NOME, R.TIPO"), QStringLiteral("MEDICOREST"),
                              QStringLiteral("INDICE"), QStringLiteral("R.INDICE"), QStringLiteral("GEN_MEDICOREST"),
                              cadMedColunas("A_MEDICOS CONVENIO TIPO")});
    MedicoRest->afterInsert = [this](db::DataSet& ds) { regra::poe(&ds, "A_MEDICOS", medicoMostrado()); };
    Liberados = new db::Query(SGBD()->Fatura, SGBD()->TransFatura, this);
    // The complement of the blocked list: insurers with no MEDICOREST row for this professional.
    // One row of any TIPO is enough to take an insurer out of it.
    Liberados->setSql(QStringLiteral("SELECT C.CONVENIO, C.A_NOME FROM CONVENIO C WHERE NOT EXISTS (SELECT 1 FROM MEDICOREST R WHERE "
                                     "R.A_MEDICOS = :A_MEDICOS AND R.CONVENIO = C.CONVENIO) ORDER BY C.A_NOME"));
    Liberados->setMasterSource(xMedicos);
    DefProf4 = cadMedLista(this, xMedicos,
                           {QStringLiteral("SELECT D.INDICE, D.A_MEDICOS, D.CONVENIO, D.AMB, D.EME, D.INTER, D.EMPRESA, D.ENVIADOPARA, D.DESCONTO, "
                                           "D.MOEDA, D.TABELA, D.INICIO, D.FIM, D.DATA2, C.A_NOME FROM DEFPROF4 D LEFT JOIN CONVENIO C ON "
                                           "C.CONVENIO = D.CONVENIO"),
                            QStringLiteral("WHERE D.A_MEDICOS = :A_MEDICOS ORDER BY C.A_NOME"), QStringLiteral("DEFPROF4"), QStringLiteral("INDICE"),
                            QStringLiteral("D.INDICE"), QStringLiteral("GEN_DEFPROF4"),
                            cadMedColunas("A_MEDICOS CONVENIO AMB EME INTER EMPRESA ENVIADOPARA DESCONTO MOEDA TABELA INICIO FIM")});
    // A new agreement runs from today for 24 months. QDate keeps the day within the target month,
    // so one begun on 29 February ends on 28 February two years later.
    DefProf4->afterInsert = [this](db::DataSet& ds) {
        regra::poe(&ds, "A_MEDICOS", medicoMostrado());
        regra::poe(&ds, "AMB", QStringLiteral("S"));
        regra::poe(&ds, "INICIO", QDate::currentDate());
        regra::poe(&ds, "FIM", QDate::currentDate().addMonths(24));
    };
    // Returns a check tied to one dataset, so the same code serves both lists and writes the name
    // to the right one. Zero is not exempt, unlike in the fee rules: these rows make no sense
    // without an insurer.
    const auto convenioExiste = [](db::DataSet* ds) {
        return [ds](db::Field& f) {
            db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
            q.setSql(QStringLiteral("SELECT A_NOME FROM CONVENIO WHERE CONVENIO = :C"));
            q.setParam(QStringLiteral("C"), f.asInteger());
            q.open();
            if (q.eof()) regra::recusa(ui::MsgKind::Error, QStringLiteral("Convênio não Cadastrado"));
            regra::poe(ds, "A_NOME", q.field(0)->asString());
        };
    };
    MedicoRest->addField(QStringLiteral("CONVENIO"))->onValidate = convenioExiste(MedicoRest);
    DefProf4->addField(QStringLiteral("CONVENIO"))->onValidate = convenioExiste(DefProf4);
    MedicoCobranca = cadMedLista(this, xMedicos,
                                 {QStringLiteral("SELECT INDICE, A_MEDICOS, CONVENIO, RAZAOSOCIAL, CPF, CNPJ, CREDENCIADO FROM MEDICOCOBRANCA"),
                                  QStringLiteral("WHERE A_MEDICOS = :A_MEDICOS ORDER BY CONVENIO"), QStringLiteral("MEDICOCOBRANCA"),
                                  QStringLiteral("INDICE"), QStringLiteral("INDICE"), QStringLiteral("GEN_MEDICOCOBRANCA"),
                                  cadMedColunas("A_MEDICOS CONVENIO RAZAOSOCIAL CPF CNPJ CREDENCIADO")});
    MedicoCobranca->afterInsert = [this](db::DataSet& ds) { regra::poe(&ds, "A_MEDICOS", medicoMostrado()); };
    // Blank passes. Otherwise the text must be the 11 bare digits: "123.456.789-09" has 14
    // characters and is refused for its length before the check digits are looked at.
    MedicoCobranca->addField(QStringLiteral("CPF"))->onValidate = [](db::Field& f) {
        const QString cpf = f.asString().trimmed();
        if (cpf.isEmpty()) return;
        if (cpf.size() != 11) regra::recusa(ui::MsgKind::Warning, QStringLiteral("AtençãoDeve-se Digitar CPF Valido\rsem ., / ou - "));
        if (!core::ValidaCPF(cpf)) regra::recusa(ui::MsgKind::Warning, QStringLiteral("Número de C.P.F. Invalido."));
    };
    // Works as for the CPF, with 14 characters. The two fields are checked separately, so a row
    // may have either, both or none.
    MedicoCobranca->addField(QStringLiteral("CNPJ"))->onValidate = [](db::Field& f) {
        const QString cnpj = f.asString().trimmed();
        if (cnpj.isEmpty()) return;
        if (cnpj.size() != 14) regra::recusa(ui::MsgKind::Warning, QStringLiteral("AtençãoDeve-se Digitar CNPJ\rValido, sem ., / ou - "));
        if (!core::ValidaCNPJ(cnpj)) regra::recusa(ui::MsgKind::Warning, QStringLiteral("Número de C.N.P.J. Invalido."));
    };

    // Pairs each grid with its list and columns. A column named here must come from that list's
    // select; to be saved it must also be in the list's written columns.
    const struct {
        ui::DBGrid* grade;
        db::Query* lista;
        QList<ui::GridColumn> colunas;
    } grades[] = {
        {m_ui->GradeEspecialidades, EspecialidadesMed,
         {{QStringLiteral("ESPECIALIDADE"), QStringLiteral("Cod. Esp."), 70}, {QStringLiteral("NOME"), QStringLiteral("Especialidade"), 240},
          {QStringLiteral("CNESBRANCO"), QStringLiteral("CNS em Branco"), 90}, {QStringLiteral("ATIVO"), QStringLiteral("Ativo"), 50},
          {QStringLiteral("RQE"), QStringLiteral("RQE"), 80}}},
        {m_ui->GradeCNS, CNS, {{QStringLiteral("CNS"), QStringLiteral("CNS"), 140}, {QStringLiteral("VALIDOATE"), QStringLiteral("Validade"), 90}}},
        {m_ui->GradeUnidades, Unidades, {{QStringLiteral("UNIDADE"), QStringLiteral("Cod."), 60}, {QStringLiteral("NOME"), QStringLiteral("Unidade"), 260}}},
        {m_ui->GridProcedimento, DefProf,
         {{QStringLiteral("A_CODAMB1"), QStringLiteral("Inicial"), 80}, {QStringLiteral("A_CODAMB2"), QStringLiteral("Final"), 80},
          {QStringLiteral("PERCENTUAL"), QStringLiteral("% (Hon.)"), 70}, {QStringLiteral("PERCENTUAL1"), QStringLiteral("% (Hon.)  Hor. Esp."), 90},
          {QStringLiteral("FILME"), QStringLiteral("% Filme"), 60}, {QStringLiteral("CO"), QStringLiteral("CO"), 35},
          {QStringLiteral("CONVENIO"), QStringLiteral("Conv."), 55}, {QStringLiteral("A_NOME"), QStringLiteral("Descrição"), 160},
          {QStringLiteral("VALORFIXO"), QStringLiteral("Valor Fixo"), 75}, {QStringLiteral("PARCEIRO"), QStringLiteral("Parceiro"), 60},
          {QStringLiteral("PARCEIROPERC"), QStringLiteral("% Parceria"), 70}, {QStringLiteral("FILMEPARCEIRO"), QStringLiteral("% Flm Parc."), 70},
          {QStringLiteral("VALORPARCEIRO"), QStringLiteral("Fixo Parc."), 70}, {QStringLiteral("UNIDADENEGOCIO"), QStringLiteral("Unid. Negócio"), 80},
          {QStringLiteral("VENCIMENTO"), QStringLiteral("Vencimento"), 85}}},
        {m_ui->GridMatMed, DefProfMM,
         {{QStringLiteral("CODIGOMM"), QStringLiteral("Codigo"), 70}, {QStringLiteral("A_NOME"), QStringLiteral("Descrição do Material / Medicamento"), 220},
          {QStringLiteral("PERCENTUAL"), QStringLiteral("Percentual"), 70}, {QStringLiteral("A_CODAMB1"), QStringLiteral("Cod.AMB Inicio"), 150},
          {QStringLiteral("A_CODAMB2"), QStringLiteral("Cod.AMB Final"), 150}, {QStringLiteral("CONVENIO"), QStringLiteral("Conv."), 55},
          {QStringLiteral("VALORFIXO"), QStringLiteral("Valor Fixo"), 70}, {QStringLiteral("PARCEIRO"), QStringLiteral("Parceiro"), 60},
          {QStringLiteral("PARCEIROPERC"), QStringLiteral("% Parceria"), 70}, {QStringLiteral("UNIDADENEGOCIO"), QStringLiteral("Unid. Negócio"), 80},
          {QStringLiteral("VENCIMENTO"), QStringLiteral("Vencimento"), 85}}},
        {m_ui->CheckDBGrid2, DefProfDesconto,
         {{QStringLiteral("DATA"), QStringLiteral("Data"), 85}, {QStringLiteral("VALOR"), QStringLiteral("Valor"), 80},
          {QStringLiteral("PORCENTO"), QStringLiteral("%"), 35}, {QStringLiteral("DESCRICAO"), QStringLiteral("Descrição"), 300}}},
        {m_ui->DBGrid4, DefProfRateio,
         {{QStringLiteral("A_MEDICOS"), QStringLiteral("CodMédico"), 70}, {QStringLiteral("PARCEIRO"), QStringLiteral("Médico"), 70},
          {QStringLiteral("DATAINICIO"), QStringLiteral("Ínicio"), 85}, {QStringLiteral("DATAFINAL"), QStringLiteral("Final"), 85},
          {QStringLiteral("PORCENTAGEM"), QStringLiteral("Porcentagem"), 80}}},
        {m_ui->DBGrid6, DefProfSol,
         {{QStringLiteral("INICIO"), QStringLiteral("Inicial"), 85}, {QStringLiteral("FINAL"), QStringLiteral("Final"), 85},
          {QStringLiteral("PORCENTAGEM"), QStringLiteral("Percentual"), 70}, {QStringLiteral("CODIGOAMB1"), QStringLiteral("Cod AMB. Inicial"), 100},
          {QStringLiteral("CODIGOAMB2"), QStringLiteral("Cod. AMB Final"), 100}, {QStringLiteral("FILME"), QStringLiteral("% Filme"), 60},
          {QStringLiteral("DESCONTAMEDICO"), QStringLiteral("Deconta Prof"), 80}}},
        {m_ui->DBGrid2, MedicoRest,
         {{QStringLiteral("CONVENIO"), QStringLiteral("Convênio"), 70}, {QStringLiteral("A_NOME"), QStringLiteral("Descrição do Convênio"), 260},
          {QStringLiteral("TIPO"), QStringLiteral("Tipo"), 45}, {QStringLiteral("DESCRICAO"), QStringLiteral("Descrição"), 160}}},
        {m_ui->DBGrid5, Liberados, {{QStringLiteral("CONVENIO"), QStringLiteral("Convênio"), 70}, {QStringLiteral("A_NOME"), QStringLiteral("Descrição do Convênio"), 300}}},
        {m_ui->CheckDBGrid1, DefProf4,
         {{QStringLiteral("CONVENIO"), QStringLiteral("Convênio"), 65}, {QStringLiteral("A_NOME"), QStringLiteral("Descrição"), 180},
          {QStringLiteral("AMB"), QStringLiteral("Amb."), 40}, {QStringLiteral("EME"), QStringLiteral("Eme."), 40}, {QStringLiteral("INTER"), QStringLiteral("Inter."), 45},
          {QStringLiteral("EMPRESA"), QStringLiteral("Unidade"), 55}, {QStringLiteral("ENVIADOPARA"), QStringLiteral("Enviar p/ Cobrança"), 140},
          {QStringLiteral("DESCONTO"), QStringLiteral("Desconto"), 60}, {QStringLiteral("MOEDA"), QStringLiteral("Moeda"), 55},
          {QStringLiteral("TABELA"), QStringLiteral("Tabela"), 55}, {QStringLiteral("INICIO"), QStringLiteral("Data Inicio"), 85},
          {QStringLiteral("FIM"), QStringLiteral("Data Fim"), 85}}},
        {m_ui->DBGrid3, MedicoCobranca,
         {{QStringLiteral("CONVENIO"), QStringLiteral("Convênio"), 70}, {QStringLiteral("RAZAOSOCIAL"), QStringLiteral("Razão Social"), 260},
          {QStringLiteral("CPF"), QStringLiteral("C.P.F."), 110}, {QStringLiteral("CNPJ"), QStringLiteral("C.N.P.J."), 130},
          {QStringLiteral("CREDENCIADO"), QStringLiteral("Credenciado"), 110}}},
    };
    for (const auto& g : grades) {
        // Each list needs a source of its own, because a grid shows the row its source stands on.
        // The window is the parent, which is how the destructor finds and disconnects them.
        g.grade->setDataSource(new db::DataSource(g.lista, this));
        g.grade->setColumns(g.colunas);
        // Liberados has no insert, update or delete statements; it only shows what is left over.
        g.grade->setEditable(g.lista != Liberados);
        LigaPintaLinhasGrade(*g.grade);
    }
    // These columns are either joined names, filled by the checks and not written to the database,
    // or the owner's code, filled at the include. Typing in them would be lost or would move the
    // row to another professional.
    for (auto [grade, campo] : {std::pair{m_ui->GradeEspecialidades, "NOME"}, {m_ui->GradeUnidades, "NOME"}, {m_ui->GridProcedimento, "A_NOME"},
                                {m_ui->GridMatMed, "A_NOME"}, {m_ui->DBGrid2, "A_NOME"}, {m_ui->DBGrid2, "DESCRICAO"}, {m_ui->CheckDBGrid1, "A_NOME"},
                                {m_ui->DBGrid4, "A_MEDICOS"}})
        grade->setFieldReadOnly(QLatin1String(campo), true);
    // Every list built here passes false for codigo, so the cell receives the whole item text.
    // That suits one-letter items; where the item is longer, the field's onSetText has to cut it
    // down.
    const auto pick = [](std::initializer_list<const char*> itens, bool codigo) {
        ui::GridEditor e;
        for (const char* i : itens) e.pickList << QString::fromUtf8(i);
        e.storeCode = codigo;
        return e;
    };
    m_ui->GradeEspecialidades->setFieldEditor(QStringLiteral("CNESBRANCO"), pick({"S", "N", "F"}, false));
    m_ui->GradeEspecialidades->setFieldEditor(QStringLiteral("ATIVO"), pick({"S", "N"}, false));
    m_ui->GridProcedimento->setFieldEditor(QStringLiteral("CO"), pick({"S", "N"}, false));
    m_ui->DBGrid2->setFieldEditor(QStringLiteral("TIPO"), pick({"1", "2", "3"}, false));
    m_ui->CheckDBGrid1->setFieldEditor(QStringLiteral("DESCONTO"), pick({"S", "N"}, false));
    m_ui->DBGrid6->setFieldEditor(QStringLiteral("DESCONTAMEDICO"), pick({"Sim", "Não"}, false));
    // Each item is an eight-digit code followed by a description. Choosing "72140011 Medicamento"
    // hands the whole text to the field, whose onSetText keeps the first eight characters,
    // "72140011".
    const auto faixa = pick({"72140011 Medicamento", "72140046 Material", "72000000 Mat. Especial", "72000001 Contraste", "72000002 Med. Especial",
                             "72000008 Ortese/Protese", "72000009 Sintese/Especial", "99999999 Não Cobrar"},
                            false);
    m_ui->GridMatMed->setFieldEditor(QStringLiteral("A_CODAMB1"), faixa);
    m_ui->GridMatMed->setFieldEditor(QStringLiteral("A_CODAMB2"), faixa);
    const ui::GridEditor busca{true, {}, false, true};
    m_ui->GradeEspecialidades->setFieldEditor(QStringLiteral("ESPECIALIDADE"), busca);
    // Outside an edit the choice starts a new row instead of changing the current one, so picking
    // specialties one after another adds them. Writing the code runs its check, which also fills
    // the name. A cancelled lookup, or a blank code, leaves the list untouched.
    m_ui->GradeEspecialidades->onLookup = [this](db::Field*, int, const QString& letra) {
        TConsulta* c = Consulta();
        if (!c) return;
        c->TeclaInicial = letra;
        if (c->ShowEspecialidade() != 1) return;
        const QString codigo = c->texto(QStringLiteral("Especialidade"));
        if (codigo.trimmed().isEmpty()) return;
        if (!cadMedEditando(EspecialidadesMed)) EspecialidadesMed->append();
        regra::poe(EspecialidadesMed, "ESPECIALIDADE", codigo.trimmed());
    };
    m_ui->GradeUnidades->setFieldEditor(QStringLiteral("UNIDADE"), {true, {}, false, false});
    m_ui->GradeUnidades->onLookup = [this](db::Field*, int, const QString&) {
        TConsulta* c = Consulta();
        if (!c || c->ShowUnidadeNegocio() != 1) return;
        const int unidade = c->inteiro(QStringLiteral("UnidadeNegocio"));
        if (unidade <= 0) return;
        if (!cadMedEditando(Unidades)) Unidades->edit();
        regra::poe(Unidades, "UNIDADE", unidade);
    };
    // The insurer columns look the insurer up; the fee rules' other lookups.
    const auto buscaConvenio = [](db::DataSet* ds) {
        // With nothing being edited, an empty list gets a new row and a filled one has its current
        // row changed. That happens only after the choice, so closing the lookup without choosing
        // leaves no half-made row behind.
        return [ds](db::Field*, int, const QString&) {
            TConsultaConvenio* c = ConsultaConvenio();
            if (!c) return;
            c->TeclaInicial.clear();
            if (c->Show() != 1) return;
            const int conv = c->CodigoConv();
            if (!cadMedEditando(ds)) {
                if (ds->isEmpty()) ds->append();
                else ds->edit();
            }
            regra::poe(ds, "CONVENIO", conv);
        };
    };
    for (ui::DBGrid* g : {m_ui->DBGrid2, m_ui->CheckDBGrid1, m_ui->DBGrid3}) g->setFieldEditor(QStringLiteral("CONVENIO"), busca);
    m_ui->DBGrid2->onLookup = buscaConvenio(MedicoRest);
    m_ui->CheckDBGrid1->onLookup = buscaConvenio(DefProf4);
    m_ui->DBGrid3->onLookup = buscaConvenio(MedicoCobranca);
    for (const char* c : {"A_CODAMB1", "A_CODAMB2", "PARCEIRO", "CONVENIO", "UNIDADENEGOCIO"})
        m_ui->GridProcedimento->setFieldEditor(QLatin1String(c), busca);
    // One handler serves five columns and picks the lookup by the column's name. The A_CODAMB
    // prefix covers both range ends; the last branch is left with the business unit and the
    // partner, who is chosen from the professionals.
    m_ui->GridProcedimento->onLookup = [this](db::Field* f, int, const QString& letra) {
        if (!f) return;
        const QString campo = f->fieldName();
        QVariant valor;
        if (campo.startsWith(QLatin1String("A_CODAMB"))) {
            TConsultaProc* p = ConsultaProc();
            if (!p || p->ShowModalParts() != 1) return;
            valor = p->CodigoAMB();
        } else if (campo == QLatin1String("CONVENIO")) {
            TConsultaConvenio* c = ConsultaConvenio();
            if (!c) return;
            c->TeclaInicial.clear();
            if (c->Show() != 1) return;
            valor = c->CodigoConv();
        } else {
            TConsulta* c = Consulta();
            if (!c) return;
            c->TeclaInicial = letra;
            const bool unidade = campo == QLatin1String("UNIDADENEGOCIO");
            if ((unidade ? c->ShowUnidadeNegocio() : c->ShowMedicos()) != 1) return;
            valor = unidade ? c->inteiro(QStringLiteral("UnidadeNegocio")) : c->A_Medicos();
        }
        // The value is already in hand here, so the row enters an edit only for a real choice. The
        // rights are asked by the list's hooks, and the field's check runs on the value as if it
        // had been typed.
        if (!cadMedEditando(DefProf)) {
            if (DefProf->isEmpty()) DefProf->append();
            else DefProf->edit();
        }
        regra::poe(DefProf, campo.toLatin1().constData(), valor);
    };
    // The space bar fills a range end with the catalogue's lowest or highest code.
    m_ui->GridProcedimento->onKeyDown = [this](QKeyEvent* k) {
        // Inside a cell being typed into, the space is a character.
        if (k->key() != Qt::Key_Space || QApplication::focusWidget() != m_ui->GridProcedimento) return false;
        // The key acts only in the two range columns; in the others false is returned and the
        // space is left to the grid.
        db::Field* f = m_ui->GridProcedimento->dataModel()->columnField(m_ui->GridProcedimento->currentIndex().column());
        if (!f || !f->fieldName().startsWith(QLatin1String("A_CODAMB"))) return false;
        // On A_CODAMB1 the query takes the smallest code, on A_CODAMB2 the largest, so pressing
        // the bar in both cells makes a rule that spans the whole catalogue.
        ui::runGuarded([this, f] {
            const bool inicio = f->fieldName() == QLatin1String("A_CODAMB1");
            db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
            q.setSql(inicio ? QStringLiteral("SELECT MIN( A_CODAMB ) AS CODIGOAMB FROM SERVICOS") : QStringLiteral("SELECT MAX( A_CODAMB ) AS CODIGOAMB FROM SERVICOS"));
            q.open();
            const QString codigo = q.field(0)->asString();
            q.close();
            if (!cadMedEditando(DefProf)) {
                if (DefProf->isEmpty()) DefProf->append();
                else DefProf->edit();
            }
            regra::poe(DefProf, inicio ? "A_CODAMB1" : "A_CODAMB2", codigo);
        });
        return true;
    };
    for (const char* c : {"CODIGOMM", "CONVENIO", "UNIDADENEGOCIO"}) m_ui->GridMatMed->setFieldEditor(QLatin1String(c), busca);
    // Follows the fee grid's handler: the column's name picks the lookup and the row is touched
    // only after a choice. Here the last branch is left with the business unit and the material or
    // medicine.
    m_ui->GridMatMed->onLookup = [this](db::Field* f, int, const QString& letra) {
        if (!f) return;
        const QString campo = f->fieldName();
        QVariant valor;
        if (campo == QLatin1String("CONVENIO")) {
            TConsultaConvenio* cc = ConsultaConvenio();
            if (!cc) return;
            cc->TeclaInicial.clear();
            if (cc->Show() != 1) return;
            valor = cc->CodigoConv();
        } else {
            TConsulta* c = Consulta();
            if (!c) return;
            c->TeclaInicial = letra;
            const bool unidade = campo == QLatin1String("UNIDADENEGOCIO");
            if ((unidade ? c->ShowUnidadeNegocio() : c->ShowMatMed()) != 1) return;
            valor = unidade ? c->inteiro(QStringLiteral("UnidadeNegocio")) : c->CodigoMM();
        }
        if (!cadMedEditando(DefProfMM)) {
            if (DefProfMM->isEmpty()) DefProfMM->append();
            else DefProfMM->edit();
        }
        regra::poe(DefProfMM, campo.toLatin1().constData(), valor);
    };
}

// Fills the combos that mostraLinha and poeCombo work with. It has to run before a row is shown,
// since a code that is not in its list displays as blank.
void TCad_Medicos::enchelistas()
{
    // The trimmed code is kept as the item's data, where mostraLinha searches for it. With
    // comCodigo the text carries the code too, "BA - Bahia" for instance. Signals are blocked
    // while filling and no item is left chosen, so no entry looks selected before the row says so.
    const auto enche = [](QComboBox* combo, const QString& sql, bool comCodigo) {
        const QSignalBlocker b(combo);
        combo->clear();
        db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
        q.setSql(sql);
        q.open();
        for (; !q.eof(); q.next()) {
            const QString codigo = q.field(0)->asString().trimmed();
            combo->addItem(comCodigo ? codigo + QStringLiteral(" - ") + q.field(1)->asString().trimmed() : q.field(1)->asString().trimmed(), codigo);
        }
        combo->setCurrentIndex(-1);
    };
    if (Dados()) Dados()->AAGrupoMed();
    enche(m_ui->cbGrupo, QStringLiteral("SELECT A_GRUPOM, A_NOMEGRUPO FROM GRUPOMED WHERE A_GRUPOMVINC IS NULL ORDER BY A_NOMEGRUPO"), false);
    enche(m_ui->cbEspecial, QStringLiteral("SELECT CODESP, NOME FROM ESPECIALIDADE ORDER BY NOME"), false);
    // The council is kept by its acronym (TISS12's description in the tables
    // this system is installed with), which the users made from
    // professionals read.
    {
        // Filled apart from the others because the item's data is the description and not CODIGO.
        // An entry shown as "1 - CRM" stores CRM, cut to 20 characters, and GeraUsuario compares
        // that text to choose the user's function.
        const QSignalBlocker b(m_ui->cbConselho);
        m_ui->cbConselho->clear();
        db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
        q.setSql(QStringLiteral("SELECT CODIGO, DESCRICAO FROM TISS12 ORDER BY CODIGO"));
        q.open();
        for (; !q.eof(); q.next())
            m_ui->cbConselho->addItem(q.field(0)->asString().trimmed() + QStringLiteral(" - ") + q.field(1)->asString().trimmed(),
                                      q.field(1)->asString().trimmed().left(20));
        m_ui->cbConselho->setCurrentIndex(-1);
    }
    enche(m_ui->cbUF, QStringLiteral("SELECT UFSIGLA, UFNOME FROM CADUF ORDER BY UFSIGLA"), true);
    // isVisibleTo asks whether the panel would show if the window did. isVisible would be false
    // here, as the constructor runs before the window is on screen.
    if (m_ui->PainelMilitar->isVisibleTo(this)) enche(m_ui->cbPosto, QStringLiteral("SELECT COD, DESCR FROM POSTO ORDER BY DESCR"), false);
    // Only active professionals who attend in at least one of the AMB and EME settings are offered
    // as the target of a fee copy.
    enche(m_ui->MedicoDestino, QStringLiteral("SELECT A_MEDICOS, A_NOME FROM MEDICOS WHERE ATIVO = 'S' AND (AMB = 'S' OR EME = 'S') ORDER BY A_NOME"), false);
}

// Called straight from Qt signals, so it guards itself. Outside an edit nothing is written and
// mostraLinha puts the combo back to the row's value.
void TCad_Medicos::poeCombo(QComboBox* combo, const char* campo, const QVariant& valor)
{
    ui::runGuarded([&] {
        if (!cadMedEditando(Medicos)) {
            mostraLinha();
            return;
        }
        regra::poe(Medicos, campo, valor);
    });
    Q_UNUSED(combo);
}

// Gives 0 when the registry is closed or empty. Callers that write for the professional test for
// this, since a row or archive for number 0 would belong to no one.
int TCad_Medicos::medicoMostrado() const
{
    return Medicos->active() && !Medicos->isEmpty() ? regra::inteiro(Medicos, "A_MEDICOS") : 0;
}

// The parameter must be called BUSCA_MEDICO in any clause given to buscaPor, because that is the
// name it sets.
void TCad_Medicos::abreMedico(int codigo) { buscaPor(QStringLiteral("WHERE A_MEDICOS = :BUSCA_MEDICO"), codigo); }

void TCad_Medicos::vaiParaPagina(int indice)
{
    // A hidden page stays hidden: its key does nothing.
    QTabWidget* p = m_ui->PageControl1;
    // The index counts hidden pages as well, so F7 to F10 keep meaning the first four pages of the
    // form whichever of them are shown.
    if (indice < 0 || indice >= p->count() || !p->isTabVisible(indice) || !p->isTabEnabled(indice)) return;
    p->setCurrentIndex(indice);
}

// Answers without refusing, for enabling buttons and showing pages. An action that is about to run
// uses cadMedExige instead, which stops it.
bool TCad_Medicos::direito(const char* coluna) const
{
    return DireitoPrograma(QString::fromUtf8(kMedicosPrograma), coluna);
}

bool TCad_Medicos::event(QEvent* e)
{
    // The user or the parameters may have changed while another window was in front, so pages and
    // buttons are worked out again.
    if (e->type() == QEvent::WindowActivate) ui::runGuarded([this] { Ativa(); });
    return QWidget::event(e);
}

// Shows or hides what depends on rights and parameters, and may run any number of times. The fee
// and insurer pages need both rights and a non-military installation; the specialties page needs
// only the rights.
void TCad_Medicos::Ativa()
{
    const bool paginasHonorario = direito("INCLUIR") && direito("ALTERAR");
    const bool militar = regra::txAberto(DadosEmpresa()->Empresas, "TIPOEMPRESA").trimmed() == QLatin1String("4");
    QTabWidget* p = m_ui->PageControl1;
    p->setTabVisible(p->indexOf(m_ui->TabHonorario), paginasHonorario && !militar);
    p->setTabVisible(p->indexOf(m_ui->TabConvenio), paginasHonorario && !militar);
    p->setTabVisible(p->indexOf(m_ui->TabEspecialidades), paginasHonorario);
    if (Dados()) Dados()->AAGrupoMed();
    const bool mala = LeParametro(QStringLiteral("ImprimeMala")) == QLatin1String("S");
    m_ui->PainelMala->setVisible(mala);
    // The label print's margin and height as designed (12.7 mm and 104).
    if (mala && m_ui->edTopo->text().isEmpty()) {
        // Filled only while the margin is blank, so a value the user typed survives the next
        // activation. The locale's own decimal sign is used because the print reads the text back
        // with the same locale.
        m_ui->edTopo->setText(QLocale().toString(12.7));
        m_ui->edAltura->setText(QStringLiteral("104"));
    }
    estadoMudou();
}

// Besides the look of the window this decides behaviour: Incluir, Alterar and Excluir return at
// once when their button is disabled, so their shortcut keys obey the same rules. With the
// registry closed both flags are false.
void TCad_Medicos::estadoMudou()
{
    const bool editando = cadMedEditando(Medicos);
    const bool navegando = Medicos->active() && !editando;
    m_ui->LabelEstado->setText(editando ? (Medicos->state() == db::State::Insert ? QStringLiteral("Incluindo...") : QStringLiteral("Editando..."))
                                        : QStringLiteral("Navegando..."));
    for (QPushButton* b : {m_ui->BotaoPrimeiro, m_ui->BotaoAnterior, m_ui->BotaoProximo, m_ui->BotaoUltimo, m_ui->BotaoBuscaCodigo,
                           m_ui->BotaoBuscaNome, m_ui->BotaoBuscaConselho, m_ui->BotaoGerarUsuario})
        b->setEnabled(navegando);
    m_ui->BotaoGravar->setEnabled(editando);
    m_ui->BotaoCancelar->setEnabled(editando);
    // Changing and deleting need a row, whereas including is also allowed in an empty registry.
    const bool temLinha = navegando && !Medicos->isEmpty();
    m_ui->BotaoIncluir->setEnabled(navegando && direito("INCLUIR"));
    m_ui->BotaoAlterar->setEnabled(temLinha && direito("ALTERAR"));
    m_ui->BotaoExcluir->setEnabled(temLinha && direito("EXCLUIR"));
    // These combos are filled by hand, so nothing else stops a choice outside an edit from looking
    // as if it had been stored.
    for (QComboBox* c : {m_ui->cbGrupo, m_ui->cbEspecial, m_ui->cbConselho, m_ui->cbUF, m_ui->cbCidade, m_ui->cbCO, m_ui->cbAIH, m_ui->cbPosto})
        c->setEnabled(editando);
}

// Copies the row to the controls that do not follow it by themselves. It runs on each change of
// field, record or state, so it must be cheap to repeat and must not write to the row.
void TCad_Medicos::mostraLinha()
{
    const bool aberto = Medicos->active() && !Medicos->isEmpty();
    const auto mostra = [aberto, this](QComboBox* combo, const char* campo, bool porTexto) {
        const QSignalBlocker b(combo);
        const QString v = aberto ? regra::tx(Medicos, campo).trimmed() : QString();
        // The text search accepts a beginning: "BA" finds "BA - Bahia", and a town stored cut at
        // 20 characters, "São José do Rio Pret", still finds its full name. Other combos are
        // matched by the code in their data.
        int i = -1;
        if (!v.isEmpty()) i = porTexto ? combo->findText(v, Qt::MatchStartsWith) : combo->findData(v);
        combo->setCurrentIndex(i);
        // The town list is filled only when its combo gets the focus, so until then nothing
        // matches and the stored text is shown directly.
        if (i < 0 && combo->isEditable()) combo->setEditText(v);
    };
    mostra(m_ui->cbGrupo, "A_GRUPOM", false);
    mostra(m_ui->cbEspecial, "ESPECIAL", false);
    mostra(m_ui->cbConselho, "TIPOCONSELHO", false);
    mostra(m_ui->cbPosto, "POSTO", false);
    mostra(m_ui->cbUF, "UF", true);
    mostra(m_ui->cbCidade, "CIDADE", true);
    {
        // "S" is position 0, "N" position 1, anything else shows blank. This mirrors what the
        // combo's activated handler writes.
        const QSignalBlocker b(m_ui->cbCO);
        const QString co = aberto ? regra::tx(Medicos, "CO").trimmed() : QString();
        m_ui->cbCO->setCurrentIndex(co == QLatin1String("S") ? 0 : co == QLatin1String("N") ? 1 : -1);
    }
    {
        const QSignalBlocker b(m_ui->cbAIH);
        const QString aih = aberto ? regra::tx(Medicos, "AIHCNSCPF").trimmed() : QString();
        m_ui->cbAIH->setCurrentIndex(aih == QLatin1String("C") ? 0 : aih == QLatin1String("F") ? 1 : -1);
    }
    // Fees can be switched on only for an active professional during an edit. The company entry
    // follows the fee flag alone, while the CNPJ entry opens if either the professional is active
    // or the flag is set.
    const bool ativo = aberto && regra::tx(Medicos, "ATIVO").trimmed() == QLatin1String("S");
    const bool honorario = aberto && regra::tx(Medicos, "HONORARIO").trimmed() == QLatin1String("S");
    m_ui->w_HONORARIO->setEnabled(ativo && cadMedEditando(Medicos));
    m_ui->w_EMPRESA->setEnabled(honorario);
    m_ui->w_CNPJ->setEnabled(ativo || honorario);
    // Starts as an empty pixmap, so a record with no photo, or one Qt cannot read, clears the
    // picture left by the previous professional.
    QPixmap foto;
    if (aberto) foto.loadFromData(regra::campo(Medicos, "FOTO")->value().toByteArray());
    m_ui->w_FOTO->setPixmap(foto);
    const int medico = medicoMostrado();
    // What follows queries the database, and this method also runs for every changed field.
    // Remembering the last professional limits that work to a real change of record.
    if (medico != m_anterior) {
        m_anterior = medico;
        if (regra::txAberto(DadosEmpresa()->Empresas, "BUSCAIMAGEM").trimmed() == QLatin1String("S")) {
            db::Query q(SGBD()->Imagens, SGBD()->TransImagens);
            q.setSql(QStringLiteral("SELECT FIRST 1 NUMERO FROM IMAGENS WHERE TIPO = :TIPO"));
            // Images are filed under the word medicos plus the number, "medicos12" for
            // professional 12. The documents page opens them by the same text, so the two must
            // change together.
            q.setParam(QStringLiteral("TIPO"), QStringLiteral("medicos%1").arg(medico));
            ui::runGuarded([&] {
                q.open();
                m_ui->BotaoImagem->setEnabled(!q.eof());
            });
        }
        // Only the page in sight is refreshed here; the others load for the current professional
        // when mudouPagina shows them.
        if (m_ui->PageControl1->currentWidget() == m_ui->TabDocumentos) m_ui->Documentos->AbreImagens(QStringLiteral("medicos%1").arg(medico));
        if (m_ui->PageControl1->currentWidget() == m_ui->TabHonorario) recarregaArquivos();
    }
}

// Opens the lists of a page the first time it is shown, which spares the window those queries
// while it is being built. A list already open is left alone, as it follows the professional
// through its master source.
void TCad_Medicos::mudouPagina(int pagina)
{
    QWidget* atual = m_ui->PageControl1->widget(pagina);
    const auto abre = [](db::Query* q) {
        if (!q->active()) q->open();
    };
    if (atual == m_ui->TabEspecialidades) {
        abre(EspecialidadesMed);
        abre(CNS);
    } else if (atual == m_ui->TabHonorario) {
        for (db::Query* q : {static_cast<db::Query*>(DefProf), static_cast<db::Query*>(DefProfMM), static_cast<db::Query*>(DefProfDesconto)})
            abre(q);
        // The apportionment of several groups is an installation's choice.
        if (LeParametro(QStringLiteral("DefVariosGruposMed")) == QLatin1String("S"))
            abre(DefProfRateio);
        else
            DefProfRateio->close();
        // The archives are reread at each visit to the page, unlike the lists, which stay open.
        recarregaArquivos();
    } else if (atual == m_ui->TabConvenio) {
        // The currencies and the fee tables a setting may name, each by code and name.
        if (m_ui->CheckDBGrid1->fieldEditor(QStringLiteral("MOEDA")).pickList.isEmpty()) {
            const auto lista = [](const QString& sql) {
                // storeCode is set because the items join code and name, and the column must hold
                // the code alone.
                ui::GridEditor e;
                e.storeCode = true;
                db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
                q.setSql(sql);
                for (q.open(); !q.eof(); q.next()) e.pickList << q.field(0)->asString().trimmed() + QStringLiteral(" - ") + q.field(1)->asString().trimmed();
                return e;
            };
            // The emptiness of this pick list stands for both: once it has items, neither the
            // currencies nor the fee tables are read again while the window lives.
            m_ui->CheckDBGrid1->setFieldEditor(QStringLiteral("MOEDA"), lista(QStringLiteral("SELECT A_CODMOE, A_NOME FROM MOEDASTAB ORDER BY MOEDAS")));
            // NULL has to be tested by itself, since in SQL NULL <> 'N' is not true and tables
            // with the column unfilled would drop out of the list.
            m_ui->CheckDBGrid1->setFieldEditor(
                QStringLiteral("TABELA"), lista(QStringLiteral("SELECT NUMERO, DESCRICAO FROM TABELAHON WHERE TIPO = 'H' AND (PERMIT_INS_PROC IS NULL OR "
                                                               "PERMIT_INS_PROC <> 'N') ORDER BY DESCRICAO")));
        }
        for (db::Query* q : {static_cast<db::Query*>(MedicoRest), Liberados, static_cast<db::Query*>(DefProf4), static_cast<db::Query*>(MedicoCobranca)})
            abre(q);
    } else if (atual == m_ui->TabUnidades) {
        abre(Unidades);
    } else if (atual == m_ui->TabDocumentos) {
        m_ui->Documentos->AbreImagens(QStringLiteral("medicos%1").arg(medicoMostrado()));
        m_ui->Documentos->setFocus();
    }
}

// Reads the archives of the professional shown into the combo, with the description and date as
// text and INDICE as data. The query is reopened because archives are added and removed by other
// statements. No item is left chosen, so restoring or deleting needs a deliberate choice.
void TCad_Medicos::recarregaArquivos()
{
    DefProfMed->close();
    DefProfMed->open();
    const QSignalBlocker b(m_ui->ArqHonorario);
    m_ui->ArqHonorario->clear();
    for (; !DefProfMed->eof(); DefProfMed->next())
        m_ui->ArqHonorario->addItem(DefProfMed->field(1)->asString().trimmed() + QStringLiteral(" - ") +
                                        DefProfMed->field(2)->asDateTime().date().toString(QStringLiteral("dd/MM/yyyy")),
                                    DefProfMed->field(0)->asInteger());
    m_ui->ArqHonorario->setCurrentIndex(-1);
}

void TCad_Medicos::Incluir()
{
    // Ctrl+N calls this method without going through the button, so the button's state is tested
    // here: it already holds the rights and the rule that no edit may be pending.
    if (!m_ui->BotaoIncluir->isEnabled()) return;
    cadMedExige("INCLUIR");
    m_ui->PageControl1->setCurrentWidget(m_ui->TabGeral);
    Medicos->append();
    m_ui->w_A_NOME->setFocus();
}

void TCad_Medicos::Alterar()
{
    // As for the include, the test serves the Ctrl+E key. It also covers the empty registry, for
    // which the button is disabled.
    if (!m_ui->BotaoAlterar->isEnabled()) return;
    cadMedExige("ALTERAR");
    Medicos->edit();
    if (m_ui->PageControl1->currentWidget() == m_ui->TabGeral) m_ui->w_A_NOME->setFocus();
}

void TCad_Medicos::Gravar()
{
    if (!cadMedEditando(Medicos)) return;
    // Ctrl+G saves without moving the focus, so the text being typed has not yet reached the row;
    // it is committed first or the old value would be saved.
    for (ui::DBEdit* e : findChildren<ui::DBEdit*>())
        if (e->hasFocus()) e->commit();
    // The rules and the saving are left to regrasmedicos. If they throw, the line below is skipped
    // and the row stays as it is for the user to correct.
    regrasmedicos::Grava(Medicos);
    estadoMudou();
}

void TCad_Medicos::Cancelar()
{
    // A grid with the focus cancels only its own row.
    for (ui::DBGrid* g : findChildren<ui::DBGrid*>())
        if (g->hasFocus() || g->isAncestorOf(QApplication::focusWidget())) {
            // The method returns even if the grid's list was not being edited, so Esc inside a
            // grid cannot throw away changes to the professional. The ancestor test includes the
            // editor of an open cell, which has the focus in place of the grid.
            if (auto* ds = qobject_cast<db::DataSet*>(g->dataModel()->query()); ds && cadMedEditando(ds)) ds->cancel();
            return;
        }
    if (!cadMedEditando(Medicos)) return;
    if (!ui::confirm(QStringLiteral("Cancelar Atualizações no Registro?"))) return;
    // Read before the cancel, which puts the dataset back to browsing.
    const bool novo = Medicos->state() == db::State::Insert;
    Medicos->cancel();
    // After a cancelled include the window goes to the last record, with the same call as the
    // "last" button.
    if (novo) NavegaRegistro(QStringLiteral("A_MEDICOS"), QStringLiteral("GEN_MEDICOS"), xMedicos, 4, 1);
    estadoMudou();
    mostraLinha();
}

void TCad_Medicos::Excluir()
{
    if (!m_ui->BotaoExcluir->isEnabled() || Medicos->isEmpty()) return;
    if (!ui::confirm(QStringLiteral("Excluir Registro?"))) return;
    // The code is kept before the removal, since the row can no longer give it, and is needed to
    // build the clause that finds the record before it.
    const int codigo = medicoMostrado();
    cadMedExige("EXCLUIR");
    // The right is asked between the question and this line, so nothing has been deleted if it is
    // refused.
    Medicos->remove();
    Medicos->close();
    Medicos->setSqlLine(1, SQLRegistroAnterior(QStringLiteral("A_MEDICOS"), QStringLiteral("MEDICOS"), QString::number(codigo), 1000));
    Medicos->open();
    estadoMudou();
}

// Shared by the searches: linha is the whole WHERE clause and must use :BUSCA_MEDICO. The number
// shown before is kept, because the search replaces the row; when nothing is found the old record
// is opened again. If no record was shown, that number is 0.
void TCad_Medicos::buscaPor(const QString& linha, const QVariant& valor)
{
    const int antes = medicoMostrado();
    Medicos->close();
    Medicos->setSqlLine(1, linha);
    Medicos->setParam(QStringLiteral("BUSCA_MEDICO"), valor);
    Medicos->open();
    if (Medicos->isEmpty()) {
        ui::warning(QStringLiteral("Registro não Encontrado!"));
        Medicos->close();
        Medicos->setSqlLine(1, QStringLiteral("WHERE A_MEDICOS = :BUSCA_MEDICO"));
        Medicos->setParam(QStringLiteral("BUSCA_MEDICO"), antes);
        Medicos->open();
    }
    estadoMudou();
}

void TCad_Medicos::BuscaCodigo()
{
    // The search would close the dataset and lose an edit in progress, so this and the other
    // searches do nothing while one is open.
    if (cadMedEditando(Medicos)) return;
    const std::optional<QString> texto = ui::inputBox(QStringLiteral("Ir Para"), QStringLiteral("Codigo..."), QString());
    if (!texto || texto->trimmed().isEmpty()) return;
    bool ok = false;
    const int codigo = core::RetiraAcentos(texto->trimmed()).toInt(&ok);
    // Text that is not a number is refused with a message, while zero and negative numbers are
    // ignored silently because no record is sought under them.
    if (!ok) regra::recusa(ui::MsgKind::Error, QStringLiteral("'%1' não é um número válido.").arg(texto->trimmed()));
    if (codigo <= 0) return;
    abreMedico(codigo);
}

void TCad_Medicos::BuscaConselho()
{
    if (cadMedEditando(Medicos)) return;
    const std::optional<QString> texto = ui::inputBox(QStringLiteral("Ir Para"), QStringLiteral("Codigo..."), QString());
    if (!texto) return;
    bool ok = false;
    // The number is used only as a check. The search compares the trimmed text, so "00123" passes
    // as 123 but is sought with its zeros. An empty answer is not a number either and is refused,
    // whereas the other searches ignore it.
    const qlonglong numero = texto->trimmed().toLongLong(&ok);
    if (!ok) regra::recusa(ui::MsgKind::Error, QStringLiteral("'%1' não é um número válido.").arg(texto->trimmed()));
    if (numero <= 0) return;
    // Several rows may share a register number; the inner select takes the one with the lowest
    // A_MEDICOS so that a single professional is shown. The CPF and CNS searches are built the
    // same way.
    buscaPor(QStringLiteral("WHERE A_MEDICOS = (SELECT FIRST 1 A_MEDICOS FROM MEDICOS WHERE A_CREMEB = :BUSCA_MEDICO ORDER BY A_MEDICOS)"),
             texto->trimmed());
}

void TCad_Medicos::BuscaCPF()
{
    if (cadMedEditando(Medicos)) return;
    const std::optional<QString> texto = ui::inputBox(QStringLiteral("Ir Para"), QStringLiteral("Codigo..."), QString());
    if (!texto || texto->trimmed().isEmpty()) return;
    buscaPor(QStringLiteral("WHERE A_MEDICOS = (SELECT FIRST 1 A_MEDICOS FROM MEDICOS WHERE A_CPF = :BUSCA_MEDICO ORDER BY A_MEDICOS)"), *texto);
}

void TCad_Medicos::BuscaCNS()
{
    if (cadMedEditando(Medicos)) return;
    const std::optional<QString> texto = ui::inputBox(QStringLiteral("Ir Para"), QStringLiteral("CNS..."), QString());
    if (!texto || texto->trimmed().isEmpty()) return;
    // Looks in the SUS column of the professional's own row, not in the PROFISSIONAL_CNS list
    // shown on the specialties page.
    buscaPor(QStringLiteral("WHERE A_MEDICOS = (SELECT FIRST 1 A_MEDICOS FROM MEDICOS WHERE SUS = :BUSCA_MEDICO ORDER BY A_MEDICOS)"), *texto);
}

void TCad_Medicos::BuscaNome()
{
    if (cadMedEditando(Medicos)) return;
    TConsultaMedicos* c = ConsultaMedicos();
    if (!c || c->Show() != 1) return;
    // An answer that is not a number becomes 0 and the current record stays.
    const int codigo = c->A_MEDICOS().trimmed().toInt();
    if (codigo > 0) abreMedico(codigo);
}

// Creates a login from the professional on screen. It checks that the CPF has no user yet, derives
// the function from the council, draws a new code, inserts the row with a hashed password and
// shows the password once at the end.
void TCad_Medicos::GeraUsuario()
{
    if (cadMedEditando(Medicos) || Medicos->isEmpty()) return;
    cadMedExige("INCLUIR");
    const QString cpf = regra::tx(Medicos, "A_CPF").trimmed();
    {
        db::Query existe(SGBD()->Fatura, SGBD()->TransFatura);
        existe.setSql(QStringList{QStringLiteral("SELECT first 1 MEDICO"), QStringLiteral("FROM USUARIOS"), QStringLiteral("WHERE A_CPF = :CPF")});
        existe.setParam(QStringLiteral("CPF"), cpf);
        existe.open();
        if (!existe.eof()) {
            ui::warning(QStringLiteral("Já existe cadastro de usuário pare este Profissional.\rImpossível Registrar novamente."));
            return;
        }
    }
    // Relies on the acronym stored by the council combo: COREN, CREFITO and CRM each have a
    // function of their own, and any other council, or none, gives "OUTRA".
    const QString conselho = regra::tx(Medicos, "TIPOCONSELHO").trimmed().toUpper();
    const QString funcao = conselho == QLatin1String("COREN")     ? QStringLiteral("ENFERMEIRO")
                           : conselho == QLatin1String("CREFITO") ? QStringLiteral("FISIOTERAPEUTA")
                           : conselho == QLatin1String("CRM")     ? QStringLiteral("MEDICO")
                                                                  : QStringLiteral("OUTRA");
    // No built-in password: a random one, shown once, to be changed at the
    // first login; the row and its password are one unit of work.
    const QString senha = geraSenhaAleatoria(10);
    try {
        // Nothing is kept before store(), which is reached only if the insert succeeded.
        db::TransactionUnit unidade(SGBD()->TransFatura);
        db::Query codigo(SGBD()->Fatura, SGBD()->TransFatura);
        // RDB$DATABASE is Firebird's one-row table, used to call a generator. Generators stand
        // outside transactions, so a failed insert leaves a gap in the numbers but never hands the
        // same one out twice.
        codigo.setSql(QStringLiteral("SELECT GEN_ID(GEN_USUARIO, 1) FROM RDB$DATABASE"));
        codigo.open();
        const int usuario = codigo.field(0)->asInteger();
        codigo.close();
        db::Query ins(SGBD()->Fatura, SGBD()->TransFatura);
        ins.setSql(QStringLiteral(
            "INSERT INTO USUARIOS (CODIGO, A_CPF, FUNCAO, A_NOME, APELIDO, MATRICULA, CEP, UF, CIDADE, BAIRRO, ENDERECO, EMAIL, CELULAR, TELEFONE1, "
            "NASCIMENTO, SEXO, MEDICO, HORAINICIO, HORAFIM, ATIVO, SENHA, SOLICITASENHA, DATAADMISSAO, EXPIRA, MAQUINAS, USER1, USERDATA1, IP1, VERSAO) "
            "VALUES (:CODIGO, :A_CPF, :FUNCAO, :A_NOME, :APELIDO, :MATRICULA, :CEP, :UF, :CIDADE, :BAIRRO, :ENDERECO, :EMAIL, :CELULAR, :TELEFONE1, "
            ":NASCIMENTO, :SEXO, :MEDICO, :HORAINICIO, :HORAFIM, 'S', :SENHA, 'S', CURRENT_DATE, :EXPIRA, 1, :USER1, CURRENT_TIMESTAMP, :IP1, :VERSAO)"));
        ins.setParam(QStringLiteral("CODIGO"), usuario);
        // A blank CPF is stored as NULL, as is a blank register number below, so that "not
        // informed" is not kept as an empty text.
        ins.setParam(QStringLiteral("A_CPF"), cpf.isEmpty() ? QVariant() : QVariant(cpf));
        ins.setParam(QStringLiteral("FUNCAO"), funcao);
        ins.setParam(QStringLiteral("A_NOME"), regra::tx(Medicos, "A_NOME"));
        ins.setParam(QStringLiteral("APELIDO"), regra::tx(Medicos, "APELIDO").left(30));
        const QString matricula = regra::tx(Medicos, "A_CREMEB").trimmed();
        ins.setParam(QStringLiteral("MATRICULA"), matricula.isEmpty() ? QVariant() : QVariant(matricula));
        // These columns have the same name in both tables, and their values are passed as they
        // are, nulls included. The mobile number is apart because it comes from TELEFONE3.
        for (const char* c : {"CEP", "UF", "CIDADE", "BAIRRO", "ENDERECO", "EMAIL", "TELEFONE1", "NASCIMENTO", "SEXO"})
            ins.setParam(QLatin1String(c), regra::campo(Medicos, c)->value());
        ins.setParam(QStringLiteral("CELULAR"), regra::campo(Medicos, "TELEFONE3")->value());
        ins.setParam(QStringLiteral("MEDICO"), medicoMostrado());
        // The allowed hours run from 00:00 to 23:59, that is the whole day; the date part is
        // simply today's.
        ins.setParam(QStringLiteral("HORAINICIO"), QDateTime(QDate::currentDate(), QTime(0, 0)));
        ins.setParam(QStringLiteral("HORAFIM"), QDateTime(QDate::currentDate(), QTime(23, 59)));
        // Only the hash goes to the database. The readable password exists in this method alone
        // and is lost after the final message, so it cannot be shown again.
        ins.setParam(QStringLiteral("SENHA"), geraHashSenha(senha));
        // The access expires 1000 days after today.
        ins.setParam(QStringLiteral("EXPIRA"), QDate::currentDate().addDays(1000));
        ins.setParam(QStringLiteral("USER1"), cadMedUsuario());
        ins.setParam(QStringLiteral("IP1"), Arquivos::IPEstacao.left(20));
        ins.setParam(QStringLiteral("VERSAO"), Arquivos::VersaoSistema.left(20));
        ins.execSQL();
        unidade.store();
    } catch (const db::Abort&) {
        // An Abort goes on to the guard around the click, so that the handler below does not
        // report it as an error.
        throw;
    } catch (const std::exception& e) {
        ui::showMessage(ui::MsgKind::Information, QStringLiteral("Erro: ") + QString::fromUtf8(e.what()));
        return;
    }
    ui::warning(QStringLiteral("Profissional registrado com sucesso\rFavor ir ao cadastro profissional completar o cadastro\r"
                               "Senha inicial do usuário: %1\r(será pedida a troca no primeiro acesso)")
                    .arg(senha));
}

void TCad_Medicos::CopiaEstrutura()
{
    cadMedExigeHonorario("ALTERAR");
    if (!DefProf->active() || DefProf->isEmpty())
        regra::recusa(ui::MsgKind::Warning, QStringLiteral("Não existem nenhuma definição de profissional a ser copiada"));
    // With no target chosen the data is invalid and toInt gives 0, which ends the method without a
    // message after the check for the same professional.
    const int destino = m_ui->MedicoDestino->currentData().toInt();
    const int origem = medicoMostrado();
    if (destino == origem) regra::recusa(ui::MsgKind::Warning, QStringLiteral("Impossível copiar definição para o mesmo Profissional"));
    if (destino <= 0) return;
    if (ui::showMessage(ui::MsgKind::Warning,
                        QStringLiteral("Se o profissional de destino tiver alguma definição, esta será substituída.\rTem certeza que deseja copiar as "
                                       "definições de honorários\rde %1 para %2")
                            .arg(regra::tx(Medicos, "A_NOME").trimmed(), m_ui->MedicoDestino->currentText()),
                        ui::Buttons::YesNo) != ui::Answer::Yes)
        return;
    // Reached only after the confirmation, because it replaces whatever rules the target already
    // has.
    honorario::CopiaEstrutura(origem, destino);
    ui::information(QStringLiteral("Cópia Realizada com Sucesso"));
}

void TCad_Medicos::CopiaRegraParaTodos()
{
    cadMedExigeHonorario("ALTERAR");
    // The rule copied is the one the grid's cursor stands on, so there must be an open list with a
    // row.
    if (!DefProf->active() || DefProf->isEmpty()) return;
    if (ui::showMessage(ui::MsgKind::Warning,
                        QStringLiteral("Tem certeza que deseja copiar o item selecionado da def. honorário desse médico\rpara os demais médicos?"),
                        ui::Buttons::YesNo) != ui::Answer::Yes)
        return;
    honorario::CopiaRegraParaTodos(regra::num(DefProf, "INDICE"), medicoMostrado());
    ui::information(QStringLiteral("Cópia realizada com sucesso"));
}

void TCad_Medicos::ExcluiDuplicados()
{
    cadMedExigeHonorario("EXCLUIR");
    if (!DefProf->active()) return;
    // The state of the expiry box goes along with the professional, so the deletion knows whether
    // the grid is showing only rules still in force.
    honorario::ExcluiDuplicados(medicoMostrado(), m_ui->cbVencimentoProc->isChecked());
    // The rows were removed outside this dataset, which has to be read again to stop showing them.
    DefProf->close();
    DefProf->open();
    ui::information(QStringLiteral("Termino de Conferência"));
}

void TCad_Medicos::Arquiva()
{
    cadMedExigeHonorario("INCLUIR");
    // Without a professional there is nothing to file, and the archive would belong to number 0.
    if (medicoMostrado() <= 0) return;
    const std::optional<QString> nome = ui::inputBox(QStringLiteral("Arquivo de Honorários"), QStringLiteral("Descrição"), QString());
    if (!nome || nome->trimmed().isEmpty()) return;
    const int arquivo = honorario::Arquiva(medicoMostrado(), nome->trimmed());
    recarregaArquivos();
    // The combo was filled again with nothing chosen, so the new archive is selected by the key
    // that Arquiva returned.
    m_ui->ArqHonorario->setCurrentIndex(m_ui->ArqHonorario->findData(arquivo));
}

void TCad_Medicos::Restaura()
{
    cadMedExigeHonorario("ALTERAR");
    // Without an archive chosen there is nothing to bring back.
    const int arquivo = m_ui->ArqHonorario->currentData().toInt();
    // Archive keys are negative here. No choice gives 0 through toInt, so zero and above both mean
    // that no archive was chosen.
    if (arquivo >= 0) return;
    // The items read "description - date", so the part before the first " - " is the description.
    // It is used only in the question; the restore goes by the key, so a description with a dash
    // of its own is merely shown shortened.
    const QString nome = m_ui->ArqHonorario->currentText().section(QStringLiteral(" - "), 0, 0);
    if (ui::showMessage(ui::MsgKind::Warning,
                        QStringLiteral("Se o profissional de destino tiver alguma definição, esta será substituída.\rTem certeza que deseja copiar as "
                                       "definições de honorários\rde %1 para %2")
                            .arg(nome, regra::tx(Medicos, "A_NOME").trimmed()),
                        ui::Buttons::YesNo) != ui::Answer::Yes)
        return;
    honorario::Restaura(arquivo, medicoMostrado());
    // A list that was closed stays closed and will read the restored rules when its page opens it.
    for (db::DataSet* ds : {DefProf, DefProfMM})
        if (ds->active()) {
            ds->close();
            ds->open();
        }
    ui::information(QStringLiteral("Restauração Realizada com sucesso"));
}

void TCad_Medicos::ApagaArquivo()
{
    cadMedExigeHonorario("EXCLUIR");
    const int arquivo = m_ui->ArqHonorario->currentData().toInt();
    // The key is tested together with the answer: only a negative one is an archive, so with
    // nothing chosen the question has no effect.
    if (ui::showMessage(ui::MsgKind::Warning, QStringLiteral("Deseja apagar o arquivo de definição médica"), ui::Buttons::YesNo) == ui::Answer::Yes &&
        arquivo < 0) {
        db::Query del(SGBD()->Fatura, SGBD()->TransFatura);
        del.setSql(QStringLiteral("DELETE FROM DEFPROFMED WHERE INDICE = :I"));
        del.setParam(QStringLiteral("I"), arquivo);
        del.execSQL();
        // This query has no after-post hook as the lists do, so the deletion must be committed
        // here, before the archives are read again.
        SGBD()->TransFatura->commitRetaining();
        recarregaArquivos();
    }
    m_ui->ArqHonorario->setCurrentIndex(-1);
}

// Adds the expiry condition to both fee lists or takes it away, by rewriting their second SQL
// line. Switched on, "WHERE D.A_MEDICOS = :A_MEDICOS ORDER BY D.A_CODAMB1" gets " AND
// (D.VENCIMENTO >= 'now' OR D.VENCIMENTO IS NULL)" in front of the ORDER BY; rules without an
// expiry date always stay.
void TCad_Medicos::FiltraVencidos(bool soNaoVencidos)
{
    for (db::DataSet* ds : {DefProf, DefProfMM}) {
        const bool aberto = ds->active();
        ds->close();
        const QString alias = QStringLiteral("D.");
        QString filtro = ds->sql().at(1);
        const QString condicao = QStringLiteral(" AND (%1VENCIMENTO >= 'now' OR %1VENCIMENTO IS NULL)").arg(alias);
        // Removed first in both cases, so switching on twice cannot add the condition twice. This
        // works because the text is built the same way each time.
        filtro.remove(condicao);
        if (soNaoVencidos) filtro.replace(QStringLiteral(" ORDER BY"), condicao + QStringLiteral(" ORDER BY"));
        ds->setSqlLine(1, filtro);
        // A list not yet opened keeps the new filter and applies it when its page is shown.
        if (aberto) ds->open();
    }
}

void TCad_Medicos::BloqueiaTodosConvenios()
{
    cadMedExigeHonorario("INCLUIR");
    if (medicoMostrado() <= 0) return;
    honorario::BloqueiaTodosConvenios(medicoMostrado());
    // Blocking an insurer moves it from one list to the other, so both are read again, but only
    // where they were already open.
    for (db::Query* q : {static_cast<db::Query*>(MedicoRest), Liberados})
        if (q->active()) {
            q->close();
            q->open();
        }
}

bool TCad_Medicos::eventFilter(QObject* obj, QEvent* e)
{
    // Colours the entry and then goes on, since the same focus event may also run the checks
    // below.
    if ((e->type() == QEvent::FocusIn || e->type() == QEvent::FocusOut) && obj->isWidgetType())
        ui::paintEntryFocus(static_cast<QWidget*>(obj), e->type() == QEvent::FocusIn);
    if (e->type() == QEvent::FocusOut && cadMedEditando(Medicos)) {
        // The three names are checked when any of them is left, because the rule reads them from
        // the row and not from the entry. If the text cannot be committed the check is skipped, as
        // the row would still hold the old value.
        if (obj == m_ui->w_A_NOME || obj == m_ui->w_APELIDO || obj == m_ui->w_TITULO) {
            // The entry's text reaches the row before the checks read it.
            if (!static_cast<ui::DBEdit*>(obj)->commit()) return QWidget::eventFilter(obj, e);
            // runGuarded absorbs the exception, so the refusal is noted in this flag before being
            // thrown on to it for reporting.
            bool recusado = false;
            ui::runGuarded([&] {
                try {
                    regrasmedicos::ConfereNome(Medicos);
                } catch (const db::Abort&) {
                    recusado = true;
                    throw;
                }
            });
            // The focus is changing at this moment, so the return to the name is put off until the
            // event is over. It goes to the name whichever of the three entries was left.
            if (recusado) ui::focusLater(m_ui->w_A_NOME);
        } else if (obj == m_ui->w_A_CREMEB && Medicos->state() == db::State::Insert) {
            if (!m_ui->w_A_CREMEB->commit()) return QWidget::eventFilter(obj, e);
            ui::runGuarded([this] {
                // Only during an include, and only when CREMEB2 is still blank, the register
                // number is copied to it, cut to eight characters: "123456789" gives "12345678". A
                // value already there is kept.
                if (regra::tx(Medicos, "CREMEB2").trimmed().isEmpty() && !regra::tx(Medicos, "A_CREMEB").trimmed().isEmpty())
                    regra::poe(Medicos, "CREMEB2", regra::tx(Medicos, "A_CREMEB").trimmed().left(8));
            });
        }
    }
    if (e->type() == QEvent::FocusIn && cadMedEditando(Medicos)) {
        if (obj == m_ui->cbCidade) {
            ui::runGuarded([this] {
                // Kept before the list is cleared, because clear() also empties the editable text.
                // It is put back after the towns of the row's UF are loaded, so a town missing
                // from the list is not lost.
                const QString atual = regra::tx(Medicos, "CIDADE");
                const QSignalBlocker b(m_ui->cbCidade);
                m_ui->cbCidade->clear();
                db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
                q.setSql(QStringLiteral("SELECT MUNNOMEX FROM MUNICIPIO2 WHERE UFSIGLA = :UF ORDER BY MUNNOMEX"));
                // The towns depend on the UF in the row, which is why the list is loaded again
                // each time the combo gets the focus and not once with the others.
                q.setParam(QStringLiteral("UF"), regra::tx(Medicos, "UF").trimmed());
                q.open();
                for (; !q.eof(); q.next()) m_ui->cbCidade->addItem(q.field(0)->asString().trimmed());
                m_ui->cbCidade->setEditText(atual);
                m_ui->cbCidade->showPopup();
            });
        } else if (obj == m_ui->cbUF) {
            m_ui->cbUF->showPopup();
        }
    }
    if (obj == m_ui->w_FOTO && e->type() == QEvent::MouseButtonDblClick) {
        ui::runGuarded([this] {
            const QString arquivo = QFileDialog::getOpenFileName(this, QStringLiteral("Foto"), QString(), QStringLiteral("Bitmaps (*.BMP *.bmp)"));
            if (arquivo.isEmpty()) return;
            const QImage imagem(arquivo);
            // A cancelled dialog gives an empty name and an unreadable file gives a null image;
            // either way the present photo stays.
            if (imagem.isNull()) return;
            // The photo can be changed straight from browsing: the right is asked, then an edit is
            // started, and the row still has to be saved with Gravar.
            if (!cadMedEditando(Medicos)) {
                cadMedExige("ALTERAR");
                Medicos->edit();
            }
            QByteArray bytes;
            QBuffer buffer(&bytes);
            buffer.open(QIODevice::WriteOnly);
            // The picture is encoded again from the loaded image, so what is stored is a BMP that
            // Qt itself wrote and not the file's own bytes.
            imagem.save(&buffer, "BMP");
            regra::poe(Medicos, "FOTO", bytes);
            mostraLinha();
        });
        // Consumes the double click, so the photo control does not act on it as well.
        return true;
    }
    return QWidget::eventFilter(obj, e);
}
