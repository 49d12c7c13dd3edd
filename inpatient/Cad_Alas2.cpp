/*
 * Shows the shared ward list one row at a time and keeps the state history of the bed selected
 * under it. Moving in the wards or beds fires recordChanged on their sources, which repaints the
 * check boxes, picture, state options and buttons. A history row is edited through Movimento,
 * whose post and delete handlers end in gravaEstadoLeito; that carries the result to LEITOS and
 * commits both on TransFatura. Wards and beds come from DadosInternacao and are shared with other
 * windows, so FormActivate resets the bed filter and the destructor cuts the signals before the
 * window's children go.
 */
#include "inpatient/Cad_Alas2.h"

#include <QtCore/QDateTime>
#include <QtCore/QEvent>
#include <QtCore/QFile>
#include <QtCore/QList>
#include <QtCore/QStringList>
#include <QtCore/QVariant>
#include <QtGui/QKeyEvent>
#include <QtGui/QPixmap>
#include <QtGui/QColor>
#include <QtGui/QPalette>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QFileDialog>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QVBoxLayout>
#include <functional>
#include <iterator>
#include <optional>
#include <utility>

#include "data/Acessos.h"
#include "data/Arquivos.h"
#include "data/CamposRegra.h"
#include "data/DadosInternacao.h"
#include "data/DadosUsuarios.h"
#include "data/RegrasCadastro.h"
#include "data/U_SGBD.h"
#include "data/UtilJanelas.h"
#include "inpatient/MapaLeitos.h"
#include "platform/db/DataSet.h"
#include "platform/db/DataSource.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/Field.h"
#include "platform/ui/ChoiceButtons.h"
#include "platform/ui/DBControls.h"
#include "platform/ui/ErrorHandler.h"
#include "platform/ui/Messages.h"
#include "ui_Cad_Alas2.h"

namespace {

// The button is both sender and context of the connection, so the handler goes away with it.
// ui::guarded wraps the call, since exceptions must not leave a Qt slot.
void cadAlas2Clique(QAbstractButton* b, std::function<void()> fn)
{
    QObject::connect(b, &QAbstractButton::clicked, b, ui::guarded(std::move(fn)));
}

}  // namespace

// Trims and ignores case, so " em limpeza " gives "2". There is no text for "1": gravaEstadoLeito
// gives that code itself when a period has an end. An unknown text gives an empty code, which the
// caller takes as "leave the bed as it is".
QString TCad_Alas2::CodigoEstado(const QString& texto)
{
    const QString t = texto.trimmed();
    if (t.compare(QLatin1String("Em Limpeza"), Qt::CaseInsensitive) == 0) return QStringLiteral("2");
    if (t.compare(QLatin1String("Em Reforma"), Qt::CaseInsensitive) == 0) return QStringLiteral("3");
    if (t.compare(QLatin1String("Desativado"), Qt::CaseInsensitive) == 0) return QStringLiteral("4");
    if (t.compare(QLatin1String("Reservado"), Qt::CaseInsensitive) == 0) return QStringLiteral("5");
    return QString();
}

TCad_Alas2::TCad_Alas2(QWidget* parent)
    : QWidget(parent), m_ui(std::make_unique<Ui::TCad_Alas2>())
{
    m_ui->setupUi(this);
    // The generated widgets are copied into the public pointers of the class; m_ui keeps the form
    // description and Qt parenthood keeps the widgets.
    PageControl1 = m_ui->PageControl1;
    DBGrid1 = m_ui->DBGrid1;
    DBGrid2 = m_ui->DBGrid2;
    Primeiro = m_ui->Primeiro;
    Anterior = m_ui->Anterior;
    Proximo = m_ui->Proximo;
    Ultimo = m_ui->Ultimo;
    Alterar = m_ui->Alterar;
    Gravar = m_ui->Gravar;
    Cancelar = m_ui->Cancelar;
    BotaoVaiPara = m_ui->BotaoVaiPara;
    LabelEstado = m_ui->LabelEstado;
    Imagem = m_ui->Imagem;
    AlaAtiva = m_ui->AlaAtiva;
    AlaEmergencia = m_ui->AlaEmergencia;
    Estados[0] = m_ui->Estado1;
    Estados[1] = m_ui->Estado2;
    Estados[2] = m_ui->Estado3;
    Estados[3] = m_ui->Estado4;
    Estados[4] = m_ui->Estado5;
    // A bed's state is stored as the option's number ("1" Normal ... "5").
    for (int i = 0; i < 5; ++i) {
        // The property runs from "1" to "5", the same codes that gravaEstadoLeito writes to
        // LEITOS.ESTADO and mostraLeito reads back, so the order of Estados must follow the codes.
        Estados[i]->setProperty("valor", QString::number(i + 1));
        // The options show the state and do not set it: mouse clicks pass through them, and a bed
        // changes state through its history rows. The two ward check boxes below are treated the
        // same way.
        Estados[i]->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    AlaAtiva->setAttribute(Qt::WA_TransparentForMouseEvents);
    AlaEmergencia->setAttribute(Qt::WA_TransparentForMouseEvents);
    Mapa = new TMapaLeitos(m_ui->TabDistribuicao);
    m_ui->layoutMapa->addWidget(Mapa);
    mapaLeitos::poeLegenda(m_ui->layoutLegenda, m_ui->TabDistribuicao);

    TDadosInternacao* a = DadosInternacao();
    m_ui->A_ALA->setDataSource(a->xAlas);
    m_ui->A_ALA->setDataField(QStringLiteral("A_ALA"));
    m_ui->A_ALA->setReadOnly(true);
    m_ui->w_Nome->setDataSource(a->xAlas);
    m_ui->w_Nome->setDataField(QStringLiteral("A_NOME"));
    m_ui->w_Nome->setReadOnly(true);
    m_ui->w_Andar->setDataSource(a->xLeitos);
    m_ui->w_Andar->setDataField(QStringLiteral("ANDAR"));
    m_ui->w_Andar->setReadOnly(true);
    m_ui->w_Descricao->setDataSource(a->xLeitos);
    m_ui->w_Descricao->setDataField(QStringLiteral("A_NOME"));
    m_ui->w_Descricao->setReadOnly(true);

    DBGrid1->setDataSource(a->xLeitos);
    DBGrid1->setColumns({{QStringLiteral("A_NOME"), QStringLiteral("Descrição"), 160},
                         {QStringLiteral("CODIGOINT"), QStringLiteral("Internamento Atual"), 90},
                         {QStringLiteral("A_ATIVO"), QStringLiteral("Ativo"), 40},
                         {QStringLiteral("NUMERO"), QStringLiteral("Número"), 50}});

    // The history works on TransFatura, the transaction gravaEstadoLeito uses for the bed, which
    // is what lets one commit cover both.
    Movimento = new db::DataSet(SGBD()->Fatura, SGBD()->TransFatura, this);
    // Newest first: after an open the cursor stands on the latest period, the one that
    // AlterarClick edits and that beforeInsert looks at.
    Movimento->setSql(QStringList{QStringLiteral("SELECT * FROM LEITOS_ESTADO"), QStringLiteral("WHERE LEITO = :LEITO"),
                                  QStringLiteral("ORDER BY INICIO DESC")});
    // INDICE is not sent on insert, though updates and deletes find their row by it. This is one
    // reason why the rows are read again after a save.
    Movimento->setInsertSql(QStringLiteral("INSERT INTO LEITOS_ESTADO (LEITO, INICIO, FINAL, ESTADO, OBSERVACAO) "
                                           "VALUES (:LEITO, :INICIO, :FINAL, :ESTADO, :OBSERVACAO)"));
    Movimento->setModifySql(QStringLiteral("UPDATE LEITOS_ESTADO SET INICIO = :INICIO, FINAL = :FINAL, ESTADO = :ESTADO, "
                                           "OBSERVACAO = :OBSERVACAO WHERE INDICE = :OLD_INDICE"));
    Movimento->setDeleteSql(QStringLiteral("DELETE FROM LEITOS_ESTADO WHERE INDICE = :OLD_INDICE"));
    Movimento->keyFields = QStringLiteral("INDICE");
    // Makes the history the detail of the bed list: the :LEITO of the query follows the bed row
    // the shared list stands on.
    Movimento->setMasterSource(a->xLeitos);
    for (const char* nome : {"INICIO", "FINAL"}) Movimento->addField(QLatin1String(nome))->displayFormat = QStringLiteral("dd/MM/yyyy hh:mm");
    Movimento->addField(QStringLiteral("INICIO"))->required = true;
    // Runs before the dataset enters insert, so db::abort leaves it browsing. Without a bed there
    // is nothing to attach a row to, and the abort is silent; an open period is explained to the
    // user first.
    Movimento->beforeInsert = [](db::DataSet& ds) {
        if (!DadosInternacao()->Leitos->active() || DadosInternacao()->Leitos->isEmpty()) db::abort();
        // One open state at a time: the open row must end first.
        if (!ds.isEmpty() && !ds.fieldByName(QStringLiteral("INICIO"))->isNull() && ds.fieldByName(QStringLiteral("FINAL"))->isNull()) {
            ui::information(QStringLiteral("Não é possivel incluir antes de mudar o status do leito"));
            db::abort();
        }
    };
    // Fills what the grid does not show or the user would have to type: the bed the row belongs to
    // and the present moment as its start.
    Movimento->afterInsert = [](db::DataSet& ds) {
        regra::poe(&ds, "LEITO", regra::inteiro(DadosInternacao()->Leitos, "LEITO"));
        regra::poe(&ds, "INICIO", QDateTime::currentDateTime());
    };
    // Both handlers recompute the bed from the row the cursor is left on, so ending, changing or
    // deleting a period goes through the same path.
    Movimento->afterPost = [this](db::DataSet&) { gravaEstadoLeito(); };
    Movimento->afterDelete = [this](db::DataSet&) { gravaEstadoLeito(); };
    xMovimento = new db::DataSource(Movimento, this);
    DBGrid2->setDataSource(xMovimento);
    DBGrid2->setColumns({{QStringLiteral("ESTADO"), QStringLiteral("Estado do Leito"), 110},
                         {QStringLiteral("INICIO"), QStringLiteral("Inicio"), 110},
                         {QStringLiteral("FINAL"), QStringLiteral("Final"), 110},
                         {QStringLiteral("OBSERVACAO"), QStringLiteral("Observação"), 200}});
    ui::GridEditor lista;
    // These texts are stored as they stand and must match those compared in CodigoEstado. A text
    // added here alone would be saved in the history without changing the bed.
    lista.pickList = QStringList{QStringLiteral("Em Limpeza"), QStringLiteral("Em Reforma"), QStringLiteral("Desativado"),
                                 QStringLiteral("Reservado")};
    DBGrid2->setFieldEditor(QStringLiteral("ESTADO"), lista);
    DBGrid2->setEditable(true);

    for (QWidget* w : {static_cast<QWidget*>(m_ui->PanelTopo), static_cast<QWidget*>(m_ui->TituloLeitos),
                       static_cast<QWidget*>(m_ui->TituloMovimento), static_cast<QWidget*>(m_ui->TituloMapa)})
        mapaLeitos::pintaTitulo(w);
    // The title colour is a setting of the data module; without the module or a valid colour the
    // grids keep their own.
    if (TDados* d = Dados(); d && d->CorDBGridTit.isValid()) {
        DBGrid1->setTitleColor(d->CorDBGridTit);
        DBGrid2->setTitleColor(d->CorDBGridTit);
    }
    const struct {
        QPushButton* botao;
        const char* figura;
    } figuras[] = {{Primeiro, "primeiro.bmp"}, {Anterior, "menosUm.bmp"}, {Proximo, "maisUm.bmp"}, {Ultimo, "ultimo.bmp"},
                   {Alterar, "alterar.bmp"},   {Gravar, "gravar.bmp"},     {Cancelar, "cancelar.bmp"}};
    // A missing picture file leaves the button with its text alone.
    for (const auto& f : figuras)
        if (ExisteFigura(QLatin1String(f.figura))) f.botao->setIcon(FiguraBotao(QLatin1String(f.figura)));

    cadAlas2Clique(Primeiro, [this] { PrimeiroClick(); });
    cadAlas2Clique(Anterior, [this] { AnteriorClick(); });
    cadAlas2Clique(Proximo, [this] { ProximoClick(); });
    cadAlas2Clique(Ultimo, [this] { UltimoClick(); });
    cadAlas2Clique(BotaoVaiPara, [this] { VaiParaClick(); });
    cadAlas2Clique(Alterar, [this] { AlterarClick(); });
    cadAlas2Clique(Gravar, [this] { GravarClick(); });
    cadAlas2Clique(Cancelar, [this] { CancelarClick(); });
    // A new ward repaints everything below it, since mostraAla ends in mostraLeito; a new bed
    // repaints just the state options and buttons.
    connect(a->xAlas, &db::DataSource::recordChanged, this, ui::guarded([this] { mostraAla(); }));
    connect(a->xLeitos, &db::DataSource::recordChanged, this, ui::guarded([this] { mostraLeito(); }));
    // This is what turns the buttons over when editing starts in the grid itself, without a click
    // on "Alterar".
    connect(xMovimento, &db::DataSource::stateChanged, this, [this] { atualizaBotoes(); });
    // Page 1 is the map. It is built when shown, so opening the window does not pay for the map.
    connect(PageControl1, &QTabWidget::currentChanged, this, [this](int pagina) {
        if (pagina == 1) ui::runGuarded([this] { MontaMapa(); });
    });
    // A QLabel has no double-click signal, so eventFilter watches for it.
    Imagem->installEventFilter(this);

    // A failed open is reported by the guard and the window still comes up; mostraAla below copes
    // with lists that are not active.
    ui::runGuarded([a] {
        if (!a->Alas->active()) a->Alas->open();
        if (!a->Leitos->active()) a->Leitos->open();
    });
    PageControl1->setCurrentIndex(0);
    mostraAla();
}

TCad_Alas2::~TCad_Alas2()
{
    // The state rows go with the window's children: nothing of the window
    // may answer their source by then, nor the shared lists' afterwards.
    disconnect(xMovimento, nullptr, this, nullptr);
    disconnect(DadosInternacao()->xAlas, nullptr, this, nullptr);
    disconnect(DadosInternacao()->xLeitos, nullptr, this, nullptr);
}

// WindowActivate is handled and then passed on to QWidget, so the normal activation still happens.
// F6 is consumed with true, which stops it from reaching a parent.
bool TCad_Alas2::event(QEvent* e)
{
    if (e->type() == QEvent::WindowActivate) ui::runGuarded([this] { FormActivate(); });
    if (e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_F6) {
        ui::runGuarded([this] { VaiParaClick(); });
        return true;
    }
    return QWidget::event(e);
}

// The file dialog runs outside the guard and the loading inside it. A cancelled dialog returns an
// empty name and changes nothing, yet the double click counts as handled.
bool TCad_Alas2::eventFilter(QObject* alvo, QEvent* e)
{
    if (alvo == Imagem && e->type() == QEvent::MouseButtonDblClick) {
        const QString arquivo = QFileDialog::getOpenFileName(this, QString(), QString(), QStringLiteral("Bitmaps (*.BMP *.bmp)"));
        if (!arquivo.isEmpty()) ui::runGuarded([this, arquivo] { CarregaImagem(arquivo); });
        return true;
    }
    return QWidget::eventFilter(alvo, e);
}

// Runs at each activation of the window, so rights and bed rows are fresh when the user comes back
// from another one.
void TCad_Alas2::FormActivate()
{
    TDados* d = Dados();
    m_podeAlterar = true;
    // User 1 skips the rights query and keeps m_podeAlterar true. For the others the right must be
    // found: no access row, a closed query or anything but "S" in ALTERAR leaves the window
    // read-only.
    if (d && regrascadastro::usuarioLogado(*d) != 1) {
        ChecaAcessoPrograma(QStringLiteral("Controle de Leito"), 0, 9, 2, QStringLiteral("F"));
        db::Query* acesso = DadosUsuarios()->Acesso;
        m_podeAlterar = acesso && acesso->active() && !acesso->isEmpty() && regra::tx(acesso, "ALTERAR") == QLatin1String("S");
    }
    TDadosInternacao* a = DadosInternacao();
    if (!a->Alas->active()) a->Alas->open();
    if (a->Leitos->active()) {
        // Other windows may have changed the shared bed list's filter.
        a->Leitos->close();
        a->Leitos->setSqlLine(1, QStringLiteral("WHERE A_GRUPO = :A_ALA"));
    }
    a->Leitos->open();
    if (!Movimento->active()) Movimento->open();
    atualizaBotoes();
}

void TCad_Alas2::PrimeiroClick()
{
    db::DataSet* alas = DadosInternacao()->Alas;
    // The list is held highest code first: the first ward is its last row.
    alas->last();
}

void TCad_Alas2::AnteriorClick()
{
    // Held as 3, 2, 1, the list goes from ward 2 to ward 1 by next(), so "previous" for the user
    // is forward in the dataset. eof() then means the lowest code was already reached.
    db::DataSet* alas = DadosInternacao()->Alas;
    alas->next();
    if (alas->eof()) ui::information(QStringLiteral("Você já esta no Primeiro Registro"));
}

void TCad_Alas2::ProximoClick()
{
    db::DataSet* alas = DadosInternacao()->Alas;
    // The mirror of AnteriorClick: prior() goes towards the higher codes, and bof() means the last
    // ward.
    alas->prior();
    if (alas->bof()) ui::information(QStringLiteral("Você já esta no Ultimo Registro"));
}

void TCad_Alas2::UltimoClick() { DadosInternacao()->Alas->first(); }

void TCad_Alas2::VaiParaClick()
{
    const std::optional<QString> codigo = ui::inputBox(QStringLiteral("Ir Para"), QStringLiteral("Codigo..."), QString());
    // No value means the box was cancelled. Afterwards " 12 " is accepted as 12, while "abc", 0
    // and negative numbers are ignored without a message.
    if (!codigo) return;
    bool ok = false;
    const int ala = codigo->trimmed().toInt(&ok);
    if (ok && ala > 0) DadosInternacao()->Alas->locate(QStringLiteral("A_ALA"), {ala});
}

void TCad_Alas2::AlterarClick()
{
    // The right is asked for before the dataset is touched. A bed with no history gets its first
    // row; otherwise the current row is edited, and a further period is added in the grid.
    ExigeDireito(this, "ALTERAR");
    if (!Movimento->active()) Movimento->open();
    if (Movimento->isEmpty()) Movimento->append();
    else Movimento->edit();
}

void TCad_Alas2::GravarClick()
{
    // The ward's day is changed through "Alterar", a new one included.
    if (Movimento->state() == db::State::Edit || Movimento->state() == db::State::Insert) {
        ExigeDireito(this, "ALTERAR");
        // The post fires afterPost, so the bed update, the commit and the re-read are done by the
        // time this returns.
        Movimento->post();
    }
}

void TCad_Alas2::CancelarClick()
{
    // Nothing was sent to the database for the row yet, so the edit is dropped without a rollback.
    if (Movimento->state() == db::State::Edit || Movimento->state() == db::State::Insert) Movimento->cancel();
}

// Derives the bed's code from the current history row, stores it and reloads both lists. Example:
// "Em Reforma" without FINAL gives "3"; the same row with FINAL filled gives "1", since the period
// is over.
void TCad_Alas2::gravaEstadoLeito()
{
    db::DataSet* leitos = DadosInternacao()->Leitos;
    const int leito = regra::inteiro(leitos, "LEITO");
    QString estado;
    if (!Movimento->isEmpty()) {
        // The end date is tested first, because the row keeps its text after the period ends and
        // the text alone would still give the old state.
        if (!Movimento->fieldByName(QStringLiteral("FINAL"))->isNull()) estado = QStringLiteral("1");
        else estado = CodigoEstado(Movimento->fieldByName(QStringLiteral("ESTADO"))->asString());
    }
    // The bed's state and its history row are stored by one commit.
    if (leito > 0 && !estado.isEmpty()) {
        db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
        q.setSql(QStringList{QStringLiteral("UPDATE LEITOS SET ESTADO = :ESTADO, DATA2 = :AGORA WHERE LEITO = :LEITO")});
        q.setParam(QStringLiteral("ESTADO"), estado);
        q.setParam(QStringLiteral("AGORA"), QDateTime::currentDateTime());
        q.setParam(QStringLiteral("LEITO"), leito);
        q.execSQL();
    }
    // Outside the condition on purpose of the history: the row just posted is committed even when
    // no code was found for the bed. Retaining keeps the transaction in use for the open datasets.
    SGBD()->TransFatura->commitRetaining();
    // Taken before the refresh and the reopening, both of which can move the cursor, so the user
    // returns to the row just saved.
    const db::Bookmark marca = Movimento->bookmark();
    if (leitos->active()) leitos->refresh();
    // Reading again brings the key of an inserted row and puts the periods back in order of their
    // start.
    Movimento->close();
    Movimento->open();
    Movimento->gotoBookmark(marca);
    mostraLeito();
}

// Stores the file's bytes as they are in the ward's IMAGEM and commits at once, apart from any
// "Gravar". An unreadable file or an empty ward list ends it before the ward is put in edit.
void TCad_Alas2::CarregaImagem(const QString& arquivo)
{
    QFile f(arquivo);
    if (!f.open(QIODevice::ReadOnly)) return;
    const QByteArray bytes = f.readAll();
    db::DataSet* alas = DadosInternacao()->Alas;
    if (alas->isEmpty()) return;
    alas->edit();
    alas->fieldByName(QStringLiteral("IMAGEM"))->setValue(bytes);
    alas->post();
    SGBD()->TransFatura->commitRetaining();
    mostraAla();
}

void TCad_Alas2::mostraAla()
{
    db::DataSet* alas = DadosInternacao()->Alas;
    const bool tem = alas->active() && !alas->isEmpty();
    // The two flags read blanks in opposite ways: an empty ATIVO counts as active, because just
    // "N" turns it off, while an empty TIPO is not an emergency ward.
    AlaAtiva->setChecked(tem && regra::tx(alas, "ATIVO") != QLatin1String("N"));
    AlaEmergencia->setChecked(tem && regra::tx(alas, "TIPO") == QLatin1String("S"));
    QPixmap figura;
    // When there are no bytes, or none Qt can decode, the pixmap stays null and the label is
    // emptied, so the previous ward's picture does not linger.
    if (tem) figura.loadFromData(alas->fieldByName(QStringLiteral("IMAGEM"))->value().toByteArray());
    Imagem->setPixmap(figura);
    mostraLeito();
}

void TCad_Alas2::mostraLeito()
{
    db::DataSet* leitos = DadosInternacao()->Leitos;
    // Without a bed the state is an empty string, which matches none of the codes "1" to "5".
    const QString estado = leitos->active() && !leitos->isEmpty() ? regra::tx(leitos, "ESTADO") : QString();
    ui::showChoiceOf(QList<QAbstractButton*>(std::begin(Estados), std::end(Estados)), estado);
    atualizaBotoes();
}

void TCad_Alas2::atualizaBotoes()
{
    const bool editando = Movimento->state() == db::State::Edit || Movimento->state() == db::State::Insert;
    // Leaving the ward would change the bed and with it the history rows under the one being
    // edited, so navigation waits for "Gravar" or "Cancelar".
    for (QPushButton* b : {Primeiro, Anterior, Proximo, Ultimo, BotaoVaiPara}) b->setEnabled(!editando);
    Alterar->setEnabled(!editando && m_podeAlterar);
    Gravar->setEnabled(editando);
    Cancelar->setEnabled(editando);
    // Follows the right alone and not the editing state, because the grid is also where new
    // periods are typed.
    DBGrid2->setEditable(m_podeAlterar);
    LabelEstado->setText(editando ? QStringLiteral("Editando...") : QStringLiteral("Navegando..."));
}

void TCad_Alas2::MontaMapa() { Mapa->atualiza(); }
