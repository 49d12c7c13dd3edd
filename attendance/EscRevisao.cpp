/*
 * Lists a patient's attendances in a grid and turns the selected row into a return-visit sheet.
 * The constructor builds the window around a query that it neither fills nor opens, so the caller
 * must set the statement and open it before the list shows anything. The grid and the sheet share
 * that query: the sheet is made from its current record, plus the patient's own data, which must
 * be complete. The finished document then goes to the mostra callback if one is set, otherwise to
 * the printer or the preview.
 */
#include "attendance/EscRevisao.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtGui/QIcon>
#include <QtGui/QPainter>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QStyleOptionViewItem>
#include <QtWidgets/QVBoxLayout>

#include "data/Arquivos.h"
#include "data/DadosAgenda.h"
#include "data/DadosAtendimento.h"
#include "data/DadosPacientes.h"
#include "data/U_SGBD.h"
#include "platform/db/ColumnText.h"
#include "platform/db/DataSet.h"
#include "platform/db/DataSource.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/report/Preview.h"
#include "platform/report/Render.h"
#include "platform/ui/DBControls.h"
#include "platform/ui/ErrorHandler.h"
#include "platform/ui/Messages.h"
#include "prints/FichaRevisao.h"

namespace {

QString escRevisaoCampo(db::Query* q, const char* nome) { return db::columnText(q, nome); }

// The path is built from the program's folder, so the icon is found whatever the working directory
// is. When the file is missing the button simply keeps its text.
void escRevisaoIcone(QPushButton* b, const char* arquivo)
{
    const QString caminho = QDir(QCoreApplication::applicationDirPath()).filePath(QLatin1String(arquivo));
    if (QFileInfo::exists(caminho)) b->setIcon(QIcon(caminho));
}

}  // namespace

TEscRevisao::TEscRevisao(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TEscRevisao"));
    setWindowTitle(QStringLiteral("Atendimentos em Periodos de Revisão"));
    // The dialog is the parent of the query, so both are destroyed together; callers must not keep
    // the pointer after the window is gone.
    ArqRevisao = new db::Query(SGBD()->Fatura, SGBD()->TransFatura, this);
    ArqRevisao->setObjectName(QStringLiteral("ArqRevisao"));
    auto* layout = new QVBoxLayout(this);
    Grade = new ui::DBGrid(this);
    Grade->setObjectName(QStringLiteral("Grade"));
    Grade->setDataSource(new db::DataSource(ArqRevisao, this));
    Grade->setColumns({{QStringLiteral("DESCRICAO"), QStringLiteral("Tipo"), 110},
                       {QStringLiteral("A_DATAFAT"), QStringLiteral("Data"), 90},
                       {QStringLiteral("A_HORA"), QStringLiteral("Hora"), 50},
                       {QStringLiteral("CODIGOCPS"), QStringLiteral("C.P.S"), 70},
                       {QStringLiteral("NOMEMEDICO"), QStringLiteral("Profissional"), 200},
                       {QStringLiteral("NOMECONVENIO"), QStringLiteral("Convênio"), 150},
                       {QStringLiteral("PRINCIPAL"), QStringLiteral("Cod. Principal"), 90},
                       {QStringLiteral("NOMEESPECIALIDADE"), QStringLiteral("Especialidade"), 150},
                       {QStringLiteral("A_CID"), QStringLiteral("CID 10"), 60}});
    // The day with its weekday, the hour and the main procedure as the
    // insurers print it (the fields outlive a reopening: set once).
    ArqRevisao->afterOpen = [](db::Query& q) {
        // Runs at each opening. The null tests let a statement without one of these columns still
        // open, and the onGetText test keeps a formatter that is already in place.
        if (db::Field* f = q.findField(QStringLiteral("A_DATAFAT")); f && !f->onGetText)
            f->onGetText = [](const db::Field& c, bool) { return c.isNull() ? QString() : revisao::DataGrade(c.asDateTime().date()); };
        if (db::Field* f = q.findField(QStringLiteral("A_HORA"))) f->displayFormat = QStringLiteral("hh:mm");
        if (db::Field* f = q.findField(QStringLiteral("PRINCIPAL")); f && !f->onGetText)
            f->onGetText = [](const db::Field& c, bool) { return revisao::CodigoPrincipal(c.asString()); };
    };
    // Rows of odd record number in light yellow; the grid draws the rest.
    Grade->onDrawColumnCell = [](QPainter* p, const QStyleOptionViewItem& opt, int row, db::Field*) {
        // An invalid colour means the row keeps the normal background. Selected rows are skipped,
        // otherwise the fill would hide the selection highlight.
        const QColor cor = revisao::CorLinha(row);
        if (cor.isValid() && !(opt.state & QStyle::State_Selected)) p->fillRect(opt.rect, cor);
        return false;
    };
    layout->addWidget(Grade);
    auto* rodape = new QHBoxLayout;
    auto* aviso = new QLabel(QStringLiteral("Obs. Importante!: Paciente em Periodo de Revisão. Atenção\n na Listagem Acima"), this);
    aviso->setStyleSheet(QStringLiteral("color: red; font-weight: bold"));
    rodape->addWidget(aviso, 1);
    CheckBox1 = new QCheckBox(QStringLiteral("Direto p/ Impressora"), this);
    CheckBox1->setObjectName(QStringLiteral("CheckBoxRevisaoImpressora"));
    CheckBox1->setToolTip(QStringLiteral("Direto p/ Impressora"));
    // Starts ticked, so the sheet goes straight to the printer unless the user unticks it.
    CheckBox1->setChecked(true);
    rodape->addWidget(CheckBox1);
    BitBtn1 = new QPushButton(QStringLiteral("Ficha de Revisão"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtnFichaRevisao"));
    BitBtn1->setToolTip(QStringLiteral("Ficha de Revisão"));
    // Buttons in a QDialog are auto-default; turning it off here keeps Enter from issuing a sheet
    // and leaves that key to "Fechar".
    BitBtn1->setAutoDefault(false);
    escRevisaoIcone(BitBtn1, "figuras/MaquinaEscrever.bmp");
    rodape->addWidget(BitBtn1);
    Fechar = new QPushButton(QStringLiteral("Fechar"), this);
    Fechar->setObjectName(QStringLiteral("FecharRevisao"));
    Fechar->setToolTip(QStringLiteral("Fechar + ALT+F4"));
    escRevisaoIcone(Fechar, "figuras/Cancelar.bmp");
    rodape->addWidget(Fechar);
    layout->addLayout(rodape);
    connect(BitBtn1, &QPushButton::clicked, this, ::ui::guarded([this] { BitBtn1Click(); }));
    connect(Fechar, &QPushButton::clicked, this, &QDialog::accept);
    resize(760, 340);
}

// Defined here because the unique_ptr member needs the complete TFicha_Revisao to delete it, and
// the header only forward-declares that class.
TEscRevisao::~TEscRevisao() = default;

void TEscRevisao::BitBtn1Click()
{
    if (!ArqRevisao->active() || ArqRevisao->isEmpty()) return;
    // Created on the first click and reused afterwards; both texts are overwritten below, so
    // nothing from the previous row stays in them.
    if (!m_ficha) m_ficha = std::make_unique<TFicha_Revisao>();
    TDados* d = Dados();
    // The comparison is exact: "CPS" takes the patient from CPS1, while any other value, even an
    // empty one or "cps", takes the patient of the current appointment.
    const QString paciente = vemdaonde == QLatin1String("CPS") ? escRevisaoCampo(DadosAtendimento()->CPS1, "CODIGOPAC") : escRevisaoCampo(DadosAgenda()->Marcacao, "CODIGOPAC");
    // Must come before the address and work fields are read from the patient query, since they
    // have to belong to this patient.
    d->FixaPaciente(paciente);
    db::Query* pac = DadosPacientes()->Paciente;
    if (!revisao::DadosCompletos(escRevisaoCampo(pac, "ENDERECO"), escRevisaoCampo(pac, "BAIRRO"), escRevisaoCampo(pac, "CIDADE"),
                                 escRevisaoCampo(pac, "UF"), escRevisaoCampo(pac, "TRABALHO"))) {
        ::ui::warning(QStringLiteral("Dados do Paciente Incompletos!\rEndereço, Bairro, Cidade, UF e Trabalho devem ser\rpreenchidos obrigatoriamente"));
        // Incomplete data closes the whole list, not just the sheet, so the user has to open it
        // again after filling in the record.
        close();
        return;
    }
    db::Field* dia = ArqRevisao->findField(QStringLiteral("A_DATAFAT"));
    db::Field* hora = ArqRevisao->findField(QStringLiteral("A_HORA"));
    // A missing column or null value becomes an invalid QDate or QTime. With a date but a null
    // A_HORA, for example, Texto1 receives the real day and an empty QTime.
    m_ficha->w_Texto1 = revisao::Texto1(escRevisaoCampo(ArqRevisao, "CODIGOCPS"), dia && !dia->isNull() ? dia->asDateTime().date() : QDate(),
                                        hora && !hora->isNull() ? hora->asDateTime().time() : QTime());
    m_ficha->w_Texto2 = revisao::Texto2(escRevisaoCampo(ArqRevisao, "A_CID"), escRevisaoCampo(ArqRevisao, "NOMEMEDICO"));
    // Both texts have to be set before this call, which builds the document from the sheet.
    const report::Document doc = m_ficha->Prepara();
    const bool impressora = CheckBox1->isChecked();
    // The callback replaces both outputs and receives the checkbox state, so it can tell which one
    // the user chose.
    if (mostra) {
        mostra(doc, impressora);
        return;
    }
    if (impressora) {
        QString erro;
        // A failed print shows the reason and stops there; it does not fall back to the preview.
        if (!report::print(doc, report::PrintOptions{}, &erro)) ::ui::error(QStringLiteral("Não foi possível imprimir.\r") + erro);
        return;
    }
    report::preview(doc, this);
}
