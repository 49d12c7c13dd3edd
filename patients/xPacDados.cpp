/*
 * Keeps one reusable summary dialog for a patient and feeds it from two sides. The opener writes
 * the plain labels, while the four edits, the sex label and the photo follow the shared patient
 * dataset of DadosPacientes. Each show reads the sex and photo again, because the same window
 * serves one patient after another. Closing goes through BitBtn1Click, which posts a pending edit,
 * or through FichaPacClick, which hands the patient code in w_CodigoPacVV to the patient form.
 */
#include "patients/xPacDados.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QFile>
#include <QtCore/QPointer>
#include <QtCore/QVariant>
#include <cmath>
#include <utility>
#include <QtGui/QColor>
#include <QtGui/QIcon>
#include <QtGui/QKeyEvent>
#include <QtGui/QPalette>
#include <QtGui/QPixmap>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabWidget>

#include "data/Acessos.h"
#include "data/Arquivos.h"
#include "data/CamposRegra.h"
#include "data/DadosPacientes.h"
#include "data/DadosUsuarios.h"
#include "data/RegrasCadastro.h"
#include "data/U_SGBD.h"
#include "patients/Cad_Pacientes.h"
#include "platform/db/DataSet.h"
#include "platform/db/DataSource.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/os/Log.h"
#include "platform/ui/DBControls.h"
#include "platform/ui/ErrorHandler.h"
#include "ui_xPacDados.h"

namespace {

// QPointer turns null by itself when the dialog is destroyed along with its owner, so the next
// PacDados call builds a new one instead of returning a dangling pointer.
QPointer<TPacDados> pacDadosInstancia;

}  // namespace

// The owner counts only on the call that creates the dialog; while that dialog lives, later calls
// get it back with its first parent, whatever they pass.
TPacDados* PacDados(QWidget* dono)
{
    if (!pacDadosInstancia) pacDadosInstancia = new TPacDados(dono);
    return pacDadosInstancia;
}

TPacDados::TPacDados(QWidget* parent) : QDialog(parent), m_ui(std::make_unique<Ui::TPacDados>())
{
    m_ui->setupUi(this);
    NomePaciente = m_ui->NomePaciente;
    w_CodigoPacVV = m_ui->w_CodigoPacVV;
    Titular = m_ui->Titular;
    Matricula = m_ui->Matricula;
    Nasc = m_ui->Nasc;
    wIdade = m_ui->wIdade;
    Convenio = m_ui->Convenio;
    w_Plano = m_ui->w_Plano;
    Endereco = m_ui->Endereco;
    CidadeUF = m_ui->CidadeUF;
    w_p1 = m_ui->w_p1;
    w_P2 = m_ui->w_P2;
    w_maeinfo = m_ui->w_maeinfo;
    w_VemdaOnde = m_ui->w_VemdaOnde;
    DBText1 = m_ui->DBText1;
    Foto = m_ui->Foto;
    DBEdit1 = m_ui->DBEdit1;
    DBEdit2 = m_ui->DBEdit2;
    DBEdit3 = m_ui->DBEdit3;
    DBEdit4 = m_ui->DBEdit4;
    FichaPac = m_ui->FichaPac;
    BitBtn1 = m_ui->BitBtn1;

    const QString glifo = QCoreApplication::applicationDirPath() + QStringLiteral("/figuras/Alterar.bmp");
    if (QFile::exists(glifo)) FichaPac->setIcon(QIcon(glifo));
    FichaPac->setText(QStringLiteral("&Alterar a\nFicha do Paciente"));

    TDados* d = Dados();
    // Jumping to the form to change the patient needs the right to change.
    if (regrascadastro::usuarioLogado(*d) != 1 && DadosUsuarios()->Acesso && DadosUsuarios()->Acesso->active() && !DadosUsuarios()->Acesso->isEmpty())
        FichaPac->setEnabled(regra::tx(DadosUsuarios()->Acesso, "ALTERAR") == QLatin1String("S"));
    if (d->CorTitulo.isValid()) {
        QPalette p = m_ui->PanelTitulo->palette();
        p.setColor(QPalette::Window, d->CorTitulo);
        // Light text on a dark title colour, dark text on a light one.
        p.setColor(QPalette::WindowText, d->CorTitulo.lightness() < 128 ? QColor(Qt::white) : QColor(Qt::black));
        m_ui->PanelTitulo->setPalette(p);
    }

    const std::pair<ui::DBEdit*, const char*> ligacoes[] = {
        {DBEdit2, "TELEFONE"}, {DBEdit1, "CELULAR"}, {DBEdit3, "EMAIL"}, {DBEdit4, "IDENTIDADE"}};
    for (const auto& [edit, campo] : ligacoes) {
        edit->setDataSource(DadosPacientes()->xPaciente);
        edit->setDataField(QLatin1String(campo));
    }
    // DBText1 is a plain label, not a bound control like the edits, so it has to be refreshed by
    // hand when the row or the dataset state changes.
    connect(DadosPacientes()->xPaciente, &db::DataSource::recordChanged, this, &TPacDados::mostraSexo);
    connect(DadosPacientes()->xPaciente, &db::DataSource::stateChanged, this, &TPacDados::mostraSexo);
    connect(FichaPac, &QPushButton::clicked, this, ui::guarded([this] { FichaPacClick(); }));
    connect(BitBtn1, &QPushButton::clicked, this, ui::guarded([this] { BitBtn1Click(); }));
    mostraSexo();
}

TPacDados::~TPacDados() = default;

// Leaves DBText1, Foto and the four edits alone, since those come from the dataset and not from
// the opener.
void TPacDados::LimpaCampos()
{
    for (QLabel* l : {NomePaciente, w_CodigoPacVV, Titular, Matricula, Nasc, wIdade, Convenio, w_Plano, Endereco, CidadeUF, w_p1,
                      w_P2, w_maeinfo, w_VemdaOnde})
        l->clear();
}

// A closed or empty dataset, or one without a SEXO field, blanks the label instead of keeping the
// previous patient's value.
void TPacDados::mostraSexo()
{
    db::DataSet* p = DadosPacientes()->Paciente;
    db::Field* f = p && p->active() && !p->isEmpty() ? p->findField(QStringLiteral("SEXO")) : nullptr;
    DBText1->setText(f ? f->asString() : QString());
}

void TPacDados::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    mostraSexo();
    MostraFoto();
}

void TPacDados::keyPressEvent(QKeyEvent* e)
{
    // Esc closes only from the buttons: in an edit it must not drop what was typed.
    if (e->key() == Qt::Key_Escape && focusWidget() != FichaPac && focusWidget() != BitBtn1) {
        // Accepting the key and returning keeps it from QDialog, whose own handling of Escape
        // would reject the dialog.
        e->accept();
        return;
    }
    QDialog::keyPressEvent(e);
}

void TPacDados::MostraFoto()
{
    QByteArray jpeg;
    db::DataSet* p = DadosPacientes()->Paciente;
    TSGBD* sgbd = SGBD();
    if (p && p->active() && !p->isEmpty() && sgbd && sgbd->Imagens && !sgbd->Imagens->databaseName().isEmpty()) {
        try {
            db::Query imag(sgbd->Imagens, sgbd->TransImagens);
            imag.setSql(QStringList{QStringLiteral("SELECT * FROM IMAGENS"), QStringLiteral("WHERE tipo = :tipo"),
                                    QStringLiteral("ORDER BY NUMERO"), QStringLiteral("ASC")});
            // The key is the word joined to the patient code. CODIGOPAC is read as a floating
            // value and rounded first, so 123.0 gives "paciente123" with no decimals that would
            // break the match.
            imag.setParam(QStringLiteral("tipo"),
                          QStringLiteral("paciente") + QString::number(std::llround(p->fieldByName(QStringLiteral("CODIGOPAC"))->asFloat())));
            imag.open();
            for (imag.first(); !imag.eof(); imag.next()) {
                // The first row named FOTO in NUMERO order decides. The loop stops there even when
                // its image is null, and the summary then shows no photo.
                if (imag.fieldByName(QStringLiteral("NOME"))->asString() != QLatin1String("FOTO")) continue;
                db::Field* img = imag.fieldByName(QStringLiteral("IMAGEM"));
                if (!img->isNull()) jpeg = img->value().toByteArray();
                break;
            }
            imag.close();
        } catch (...) {
            // No image database at hand: the summary shows no photo.
            os::logSwallowed("TPacDados::MostraFoto");
        }
    }
    if (jpeg.isEmpty()) {
        Foto->clear();
        return;
    }
    QPixmap foto;
    if (foto.loadFromData(jpeg, "JPG")) Foto->setPixmap(foto);
}

void TPacDados::BitBtn1Click()
{
    // A click does not always take the focus: the edit still being typed in hands its text over first.
    if (auto* ed = qobject_cast<ui::DBEdit*>(focusWidget()); ed && !ed->commit()) return;
    db::DataSet* p = DadosPacientes()->Paciente;
    // Posting comes before accept, so an exception raised by the post leaves the window open with
    // the edit still pending. A dataset that is not in Edit state has nothing to post.
    if (p && p->state() == db::State::Edit) p->post();
    accept();
}

void TPacDados::FichaPacClick()
{
    // Registers the program in the catalogue; the jump does not hang on the answer.
    ChecaAcessoPrograma(QStringLiteral("Pacientes"), 0, 0, 0, QStringLiteral("F"));
    // Must be read before AbreCadPacientes, after which the form exists either way. Only a form
    // that was already there can be standing on another page and needs to go back to the first.
    const bool existia = Cad_Pacientes() != nullptr;
    TCad_Pacientes* ficha = AbreCadPacientes();
    if (!ficha) return;
    if (existia) ficha->PageControl1->setCurrentIndex(0);
    // The patient is selected before Alterar is clicked, so that editing starts on the one shown
    // here and not on whichever was current before.
    Dados()->FixaPaciente(w_CodigoPacVV->text());
    ficha->w_Voltar->setText(w_VemdaOnde->text());
    ficha->Alterar->click();
    accept();
}
