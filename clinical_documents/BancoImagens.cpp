/*
 * Keeps the images and documents of one or more owners in the table IMAGENS and shows them in a
 * list. A host opens the list with AbreImagens, the user picks a document name, and GravaImagem
 * turns a picture into JPEG and hands it to gravaDocumento, which stores it in one transaction and
 * reloads the list. The first owner given, m_tipo, receives new documents unless m_tipoGravacao
 * names another for the next save. Changes to the list end in mostraAtual, which sets the buttons
 * and refreshes the view.
 */
#include "clinical_documents/BancoImagens.h"


#include <QtCore/QBuffer>
#include <QtCore/QByteArray>
#include <QtCore/QDateTime>
#include <QtCore/QStringList>
#include <QtCore/QTemporaryDir>
#include <QtCore/QVariant>
#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtGui/QPixmap>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QToolButton>
#include <memory>
#include <optional>
#include <utility>

#include "data/Acessos.h"
#include "data/DadosUsuarios.h"
#include "data/UtilJanelas.h"
#include "data/Dados.h"
#include "data/U_SGBD.h"
#include "platform/db/DataSet.h"
#include "platform/db/DataSource.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/CheckDBGrid.h"
#include "platform/ui/DBControls.h"
#include "platform/ui/ErrorHandler.h"
#include "platform/ui/Messages.h"
#include "ui_BancoImagens.h"

namespace {


// Gives 0 when there is no data module, no open user record or no CODIGO field, so callers need no
// check of their own; a row saved then carries user 0.
int bancoImagensUsuario()
{
    TDados* d = Dados();
    db::DataSet* v = d ? DadosUsuarios()->Vendedor : nullptr;
    if (!v || !v->active() || v->isEmpty()) return 0;
    db::Field* f = v->findField(QStringLiteral("CODIGO"));
    return f ? f->asInteger() : 0;
}

}  // namespace

QByteArray JpegDoBanco(const QImage& imagem, int qualidade)
{
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    // JPEG has no alpha channel: transparent parts become white, not black.
    QImage opaca = imagem;
    if (opaca.hasAlphaChannel()) {
        opaca = QImage(imagem.size(), QImage::Format_RGB32);
        opaca.fill(Qt::white);
        // With equal ratios the picture covers the whole canvas. A 200 x 200 image of ratio 2
        // drawn on a canvas of ratio 1 would fill only 100 x 100 pixels.
        opaca.setDevicePixelRatio(imagem.devicePixelRatio());
        QPainter(&opaca).drawImage(0, 0, imagem);
    }
    // An empty array is the only sign of failure; GravaImagem tests for it before saving.
    if (!opaca.save(&buffer, "JPG", qualidade)) return {};
    return jpeg;
}

// Deleting a stored document is the administrator's (user 1) alone.
bool TBancoImagens::PodeExcluir() { return UsuarioMestre(bancoImagensUsuario()); }

int TBancoImagens::usuarioAtual() { return bancoImagensUsuario(); }

TBancoImagens::TBancoImagens(QWidget* parent) : QFrame(parent), m_ui(std::make_unique<Ui::TBancoImagens>())
{
    m_ui->setupUi(this);
    setObjectName(QStringLiteral("BancoImagens"));
    DBGrid4 = m_ui->DBGrid4;
    Imagem = m_ui->Imagem;
    NomeDocumento = m_ui->NomeDocumento;
    Documento = m_ui->Documento;
    Scanner = m_ui->Scanner;
    Impressora = m_ui->Impressora;
    Excluir = m_ui->Excluir;
    BotaoCamera = m_ui->BotaoCamera;
    Arquivo = m_ui->Arquivo;
    BitBtn1 = m_ui->BitBtn1;
    // Host windows have a BitBtn1 of their own: the frame's must not be found under that name.
    BitBtn1->setObjectName(QStringLiteral("CopiarDaMemoria"));
    SpeedButton1 = m_ui->SpeedButton1;
    PageControl1 = m_ui->PageControl1;
    PainelImagens = m_ui->PainelImagens;

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    FOTO1 = PopupMenu1->addAction(QStringLiteral("Foto"));
    FOTO1->setObjectName(QStringLiteral("FOTO1"));
    OutroDocumento1 = PopupMenu1->addAction(QStringLiteral("Outro documento..."));
    OutroDocumento1->setObjectName(QStringLiteral("OutroDocumento1"));
    Documento->setMenu(PopupMenu1);

    TSGBD* s = SGBD();
    // Without the SGBD object the dataset is created with no database, and bancoPronto later stops
    // its use with a warning.
    Imag = new db::DataSet(s ? s->Imagens : nullptr, s ? s->TransImagens : nullptr, this);
    Imag->setObjectName(QStringLiteral("Imag"));
    Imag->setSql(QStringList{QStringLiteral("SELECT * FROM IMAGENS"), QStringLiteral("WHERE tipo = :tipo"),
                             QStringLiteral("ORDER BY NUMERO"), QStringLiteral("ASC")});
    Imag->setInsertSql(QStringLiteral("INSERT INTO IMAGENS (NUMERO, TIPO, NOME, IMAGEM, DATA, USUARIO, EXTENSAO, USER1, DATA1) "
                                      "VALUES (:NUMERO, :TIPO, :NOME, :IMAGEM, :DATA, :USUARIO, :EXTENSAO, :USER1, :DATA1)"));
    Imag->setDeleteSql(QStringLiteral("DELETE FROM IMAGENS WHERE NUMERO = :OLD_NUMERO"));
    // The number is assigned at post, which is why acrescenta leaves NUMERO out and gravaDocumento
    // reads it only after posting.
    Imag->generatorField = {QStringLiteral("NUMERO"), QStringLiteral("GEN_IMAGENS"), 1,
                            db::DataSet::GeneratorField::Apply::OnPost};
    Imag->keyFields = QStringLiteral("NUMERO");
    DataSource = new db::DataSource(Imag, this);
    DataSource->autoEdit = false;
    DBGrid4->setDataSource(DataSource);
    // The check column set below is index 3, SELECIONADO; a column inserted before it would shift
    // that index.
    DBGrid4->setColumns({ui::GridColumn{QStringLiteral("NUMERO"), QStringLiteral("Nº"), 50},
                         ui::GridColumn{QStringLiteral("NOME"), QStringLiteral("Documento"), 140},
                         ui::GridColumn{QStringLiteral("DATA"), QStringLiteral("Data"), 120},
                         ui::GridColumn{QStringLiteral("SELECIONADO"), QStringLiteral("Selecionar"), 70}});
    // The documents chosen for the list's print, ticked in the grid too.
    m_ui->DBGrid4->setCheckColumn(3, ui::CheckColumn{true});
    m_ui->DBGrid4->allowAppend = false;
    DBGrid4->onDrawColumnCell = [this](QPainter* p, const QStyleOptionViewItem& o, int linha, db::Field* f) {
        return DBGrid4DrawColumnCell(p, o, linha, f);
    };
    connect(DataSource, &db::DataSource::recordChanged, this, ui::guarded([this] { mostraAtual(); }));

    connect(Scanner, &QPushButton::clicked, this, ui::guarded([this] { ScannerClick(); }));
    connect(BotaoCamera, &QPushButton::clicked, this, ui::guarded([this] { BotaoCameraClick(); }));
    connect(Excluir, &QPushButton::clicked, this, ui::guarded([this] { ExcluirClick(); }));
    connect(FOTO1, &QAction::triggered, this, ui::guarded([this] { FOTO1Click(); }));
    connect(OutroDocumento1, &QAction::triggered, this, ui::guarded([this] { OutroDocumento1Click(); }));
    iniciaArquivos();
    iniciaRegistro();
    iniciaTroca();
    iniciaImpressao();
    iniciaCaptura();
    // Until a host opens its list the frame has no document: the buttons
    // of a document are not offered.
    mostraAtual();
}

TBancoImagens::~TBancoImagens()
{
    // The dataset goes after the controls: its last signals must not reach them.
    disconnect(DataSource, nullptr, this, nullptr);
}

// Tests only that a database is configured, not that it can be reached, and tells the user when it
// is not.
bool TBancoImagens::bancoPronto()
{
    db::Database* banco = Imag->database();
    if (!banco || banco->databaseName().isEmpty()) {
        ui::showMessage(ui::MsgKind::Warning, QStringLiteral("Banco de imagens não configurado."));
        return false;
    }
    return true;
}

void TBancoImagens::AbreImagens(const QString& tipo)
{
    AbreImagens(tipo.isEmpty() ? QStringList() : QStringList{tipo});
}

// An empty list of owners closes the current one without a warning, because the owner is tested
// before bancoPronto is called.
void TBancoImagens::AbreImagens(const QStringList& tipos)
{
    Imag->close();
    m_tipo = tipos.value(0);
    m_aguardando = false;
    if (m_tipo.isEmpty() || !bancoPronto()) {
        mostraAtual();
        return;
    }
    // One parameter per owner: "tipo", then "tipo1", "tipo2"...
    const auto nome = [](qsizetype i) { return i == 0 ? QStringLiteral("tipo") : QStringLiteral("tipo%1").arg(i); };
    // The line is rebuilt from its start on each call, so conditions of a longer earlier list do
    // not linger. Three owners give "WHERE tipo = :tipo or tipo = :tipo1 or tipo = :tipo2", with
    // the values passed only as parameters.
    QString linha = QStringLiteral("WHERE tipo = :tipo");
    for (qsizetype i = 1; i < tipos.size(); ++i) linha += QStringLiteral(" or tipo = :") + nome(i);
    Imag->setSqlLine(1, linha);
    for (qsizetype i = 0; i < tipos.size(); ++i) Imag->setParam(nome(i), tipos[i]);
    Imag->open();
    mostraAtual();
}

// m_aguardando turns on only when both a name and an owner are known. Saving turns it off but
// keeps the name, so the next image goes under the same one.
void TBancoImagens::escolheDocumento(const QString& nome)
{
    m_nomeDocumento = nome;
    NomeDocumento->setText(nome.isEmpty() ? QString() : QStringLiteral("Documento: ") + nome);
    m_aguardando = !nome.isEmpty() && !m_tipo.isEmpty();
}

void TBancoImagens::FOTO1Click() { escolheDocumento(QStringLiteral("FOTO")); }

void TBancoImagens::OutroDocumento1Click()
{
    const std::optional<QString> nome =
        ui::inputBox(QStringLiteral("Documento"), QStringLiteral("Nome do documento"), m_nomeDocumento);
    if (!nome || nome->trimmed().isEmpty()) return;
    if (!NomeDocumentoValido(nome->trimmed())) return;
    // The cut comes after upper-casing, which can lengthen a text, so 60 characters is a firm
    // limit. A typed "foto" becomes FOTO and so follows the single-photo rule of gravaDocumento.
    escolheDocumento(nome->trimmed().toUpper().left(60));
}

bool TBancoImagens::GravaImagem(const QImage& imagem)
{
    if (m_tipo.isEmpty()) {
        ui::showMessage(ui::MsgKind::Warning, QStringLiteral("Nenhum registro selecionado para as imagens."));
        return false;
    }
    if (!bancoPronto() || imagem.isNull()) return false;
    if (m_nomeDocumento.isEmpty()) OutroDocumento1Click();
    // Still empty here means that the user cancelled the question or gave a name that was refused.
    if (m_nomeDocumento.isEmpty()) return false;
    const QByteArray jpeg = JpegDoBanco(imagem);
    if (jpeg.isEmpty()) {
        ui::showMessage(ui::MsgKind::Error, QStringLiteral("Não foi possível converter a imagem."));
        return false;
    }
    return gravaDocumento(jpeg, QStringLiteral("JPG"));
}

// Returns true once the document is committed; a database error is rolled back and thrown on to
// the caller.
bool TBancoImagens::gravaDocumento(const QByteArray& conteudo, const QString& extensao)
{
    if (!Imag->active()) AbreImagens(m_tipo);
    db::Transaction* tr = Imag->transaction();
    // The other owner holds for one save. It is cleared before the database work, so a failed save
    // does not pass it on to the next document.
    const QString dono = m_tipoGravacao.isEmpty() ? m_tipo : m_tipoGravacao;
    m_tipoGravacao.clear();
    try {
        // The owner has one photo: readers take the first "FOTO" of the list.
        if (m_nomeDocumento == QLatin1String("FOTO")) {
            // Deletion and insertion share the list's transaction: if the new photo fails to save,
            // the rollback brings the old one back.
            db::Query apaga(Imag->database(), tr);
            apaga.setSql(QStringLiteral("DELETE FROM IMAGENS WHERE TIPO = :TIPO AND NOME = :NOME"));
            apaga.setParam(QStringLiteral("TIPO"), dono);
            apaga.setParam(QStringLiteral("NOME"), m_nomeDocumento);
            apaga.execSQL();
        }
        acrescenta(dono, m_nomeDocumento, conteudo, extensao);
        Imag->post();
        tr->commitRetaining();
    } catch (...) {
        // A half-made row is dropped from the dataset before the rollback, so the list is not left
        // in insert state.
        if (Imag->state() != db::State::Browse && Imag->active()) Imag->cancel();
        tr->rollbackRetaining();
        throw;
    }
    // Read before closing, while the dataset stands on the new row. The list is then reloaded,
    // because the photo deleted by a separate query would otherwise still show, and the number
    // finds the new row again.
    const QVariant numero = Imag->fieldByName(QStringLiteral("NUMERO"))->value();
    Imag->close();
    Imag->open();
    Imag->locate(QStringLiteral("NUMERO"), {numero});
    m_aguardando = false;
    mostraAtual();
    return true;
}

// A number of 0 or less reloads the list without looking for a row.
void TBancoImagens::reabre(int numero)
{
    Imag->close();
    Imag->open();
    if (numero > 0) Imag->locate(QStringLiteral("NUMERO"), {numero});
    mostraAtual();
}

// Inserts by a query of its own, past the open list, and returns the new number. It does not
// commit, and the row shows only after a reload such as reabre. The columns match the insert
// statement of Imag and should change with it.
int TBancoImagens::insere(const QString& dono, const QString& nome, const QByteArray& conteudo, const QString& extensao)
{
    db::Database* banco = Imag->database();
    const int numero = static_cast<int>(banco->nextValue(QStringLiteral("GEN_IMAGENS")));
    db::Query q(banco, Imag->transaction());
    q.setSql(QStringLiteral("INSERT INTO IMAGENS (NUMERO, TIPO, NOME, IMAGEM, DATA, USUARIO, EXTENSAO, USER1, DATA1) "
                            "VALUES (:NUMERO, :TIPO, :NOME, :IMAGEM, :DATA, :USUARIO, :EXTENSAO, :USER1, :DATA1)"));
    q.setParam(QStringLiteral("NUMERO"), numero);
    q.setParam(QStringLiteral("TIPO"), dono);
    q.setParam(QStringLiteral("NOME"), nome);
    q.setParam(QStringLiteral("IMAGEM"), conteudo);
    q.setParam(QStringLiteral("DATA"), QDateTime::currentDateTime());
    q.setParam(QStringLiteral("USUARIO"), bancoImagensUsuario());
    q.setParam(QStringLiteral("EXTENSAO"), extensao.isEmpty() ? QVariant() : QVariant(extensao));
    q.setParam(QStringLiteral("USER1"), bancoImagensUsuario());
    q.setParam(QStringLiteral("DATA1"), QDateTime::currentDateTime());
    q.execSQL();
    return numero;
}

// Leaves the dataset in insert state; the row is stored only when the caller posts. An empty
// extension is kept as null.
void TBancoImagens::acrescenta(const QString& dono, const QString& nome, const QByteArray& conteudo, const QString& extensao)
{
    Imag->append();
    Imag->fieldByName(QStringLiteral("TIPO"))->setValue(dono);
    Imag->fieldByName(QStringLiteral("NOME"))->setValue(nome);
    Imag->fieldByName(QStringLiteral("IMAGEM"))->setValue(conteudo);
    Imag->fieldByName(QStringLiteral("EXTENSAO"))->setValue(extensao.isEmpty() ? QVariant() : QVariant(extensao));
    Imag->fieldByName(QStringLiteral("DATA"))->setValue(QDateTime::currentDateTime());
    Imag->fieldByName(QStringLiteral("USUARIO"))->setValue(bancoImagensUsuario());
    Imag->fieldByName(QStringLiteral("USER1"))->setValue(bancoImagensUsuario());
    Imag->fieldByName(QStringLiteral("DATA1"))->setValue(QDateTime::currentDateTime());
}


void TBancoImagens::ExcluirClick()
{
    if (!Imag->active() || Imag->isEmpty()) return;
    // The right is checked again at the click and does not rest on the button's state alone; the
    // confirmation is asked only after it.
    if (!PodeExcluir()) {
        ui::showMessage(ui::MsgKind::Warning, QStringLiteral("Somente o administrador pode excluir documentos."));
        return;
    }
    if (ui::showMessage(ui::MsgKind::Confirmation, QStringLiteral("Excluir a imagem selecionada?"), ui::Buttons::YesNo) !=
        ui::Answer::Yes)
        return;
    db::Transaction* tr = Imag->transaction();
    try {
        Imag->remove();
        tr->commitRetaining();
    } catch (...) {
        tr->rollbackRetaining();
        throw;
    }
    mostraAtual();
}

bool TBancoImagens::DBGrid4DrawColumnCell(QPainter* painter, const QStyleOptionViewItem& opcao, int linha, db::Field*)
{
    return PintaLinhasGrade(*DBGrid4, painter, opcao, linha);
}

// The one place that sets these buttons: no open list or no row turns all three off, and Excluir
// also needs the administrator. Code that changes the list must end here, or the buttons would
// keep their former state.
void TBancoImagens::mostraAtual()
{
    const bool temLinha = Imag->active() && !Imag->isEmpty();
    Excluir->setEnabled(temLinha && PodeExcluir());
    Impressora->setEnabled(temLinha);
    SpeedButton1->setEnabled(temLinha);
    xImagensStateChange();
    mostraDocumento();
}
