/*
 * Collects the period, medicine, physician and insurer range for the antimicrobial reports and
 * runs the chosen one on screen or printer. Four code fields are each paired with a list: picking
 * in the list writes its code to the field, and leaving the field moves the list to that code. The
 * reports take their codes from the fields, so a list is only an aid for choosing. A button click
 * goes through Filtro, which checks the needed codes, then to Prepara and finally to Print or
 * Preview.
 */
#include "prescription/FiltroData.h"

#include <QtCore/QDate>
#include <QtCore/QVariant>
#include <QtGui/QKeyEvent>
#include <QtGui/QShowEvent>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDateEdit>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>

#include "clinical_documents/ReceitaComum.h"
#include "core/Datas.h"
#include "data/Parametros.h"
#include "data/U_SGBD.h"
#include "lookups/Consulta.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/ui/ErrorHandler.h"
#include "platform/ui/Messages.h"
#include "prescription/RelCCIH.h"
#include "ui_FiltroData.h"

namespace {

// Refills a list from a statement, with `nome` as the visible text and `codigo` as the item's
// integer data. codigoSaiu looks items up by that integer, so the data has to stay an int.
void filtroDataLista(QComboBox* lista, const QStringList& sql, const char* codigo, const char* nome)
{
    TSGBD* s = SGBD();
    db::Query q(s ? s->Fatura : nullptr, s ? s->TransFatura : nullptr);
    q.setSql(sql);
    q.open();
    lista->clear();
    for (; !q.eof(); q.next()) lista->addItem(receita::campo(&q, nome), receita::campoInteiro(&q, codigo));
}

// A typed code as a number; the conversion's message otherwise.
bool filtroDataCodigo(const QLineEdit* ed, int& codigo)
{
    bool ok = false;
    // Spaces around the number are ignored. Empty text, "12a" or a number beyond the range of int
    // fails and leaves 0 in codigo, so callers must test the result before using it.
    codigo = ed->text().trimmed().toInt(&ok);
    if (!ok) ui::error(QStringLiteral("'") + ed->text() + QString::fromUtf8("' não é um valor inteiro válido"));
    return ok;
}

}  // namespace

TFiltroData::TFiltroData(QWidget* parent) : QDialog(parent), m_ui(std::make_unique<Ui::TFiltroData>())
{
    m_ui->setupUi(this);
    w_Data1 = m_ui->w_Data1;
    w_Data2 = m_ui->w_Data2;
    w_Intervalo = m_ui->w_Intervalo;
    w_TodosMedicos = m_ui->w_TodosMedicos;
    cbmatmed = m_ui->cbmatmed;
    w_TodosConvenios = m_ui->w_TodosConvenios;
    x_med1 = m_ui->x_med1;
    edmatmed = m_ui->edmatmed;
    edConvenio1 = m_ui->edConvenio1;
    edConvenio2 = m_ui->edConvenio2;
    w_Medico1 = m_ui->w_Medico1;
    w_matmed = m_ui->w_matmed;
    w_Convenio1 = m_ui->w_Convenio1;
    w_Convenio2 = m_ui->w_Convenio2;
    GrupoPorData = m_ui->GrupoPorData;
    GrupoPorMedico = m_ui->GrupoPorMedico;
    GrupoPorAntibiotico = m_ui->GrupoPorAntibiotico;
    TipoCCIH = m_ui->TipoCCIH;
    TipoRelatorio = m_ui->TipoRelatorio;

    w_Data1->setDate(QDate::currentDate());
    w_Data2->setDate(QDate::currentDate().addDays(30));
    // No period is preselected, so the dates set above stand until the user picks one.
    w_Intervalo->setCurrentIndex(-1);
    // The insurers must be loaded before w_TodosConveniosClick, which takes the first and last
    // codes from these lists.
    carregaConvenios();
    w_TodosConveniosClick();
    w_TodosMedicosClick();
    cbmatmedClick();

    // `activated` and `clicked` fire on user action only. Code that changes a check box or the
    // interval itself must call the handler too, and codigoSaiu can move a list without the list
    // writing back to the field.
    connect(w_Intervalo, &QComboBox::activated, this, [this](int) { w_IntervaloChange(); });
    connect(w_TodosMedicos, &QCheckBox::clicked, this, [this] { w_TodosMedicosClick(); });
    connect(cbmatmed, &QCheckBox::clicked, this, [this] { cbmatmedClick(); });
    connect(w_TodosConvenios, &QCheckBox::clicked, this, [this] { w_TodosConveniosClick(); });
    const struct {
        QLineEdit* ed;
        QComboBox* lista;
    } pares[] = {{x_med1, w_Medico1}, {edmatmed, w_matmed}, {edConvenio1, w_Convenio1}, {edConvenio2, w_Convenio2}};
    for (const auto& p : pares) {
        // The lambdas copy these two pointers, because `pares` and the loop variable are gone once
        // the constructor returns.
        QLineEdit* ed = p.ed;
        QComboBox* lista = p.lista;
        ed->installEventFilter(this);
        connect(ed, &QLineEdit::editingFinished, this, [this, ed, lista] { codigoSaiu(ed, lista); });
        connect(lista, &QComboBox::activated, this, [ed, lista] { ed->setText(lista->currentData().toString()); });
    }
    connect(m_ui->BotaoTela, &QPushButton::clicked, this, ui::guarded([this] { BotaoRelatorioClick(0); }));
    connect(m_ui->BotaoImpressora, &QPushButton::clicked, this, ui::guarded([this] { BotaoRelatorioClick(1); }));
    connect(m_ui->BotaoFechar, &QPushButton::clicked, this, &QDialog::close);
}

// Defined here because the header only forward-declares the types held by the unique_ptr members,
// and deleting them needs their full definitions.
TFiltroData::~TFiltroData() = default;

// Medicines and physicians are read again at each showing, which also restores the full physician
// list after an F1 choice had narrowed it. The insurers are loaded once, in the constructor.
void TFiltroData::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    ui::guarded([this] {
        carregaMatMed();
        carregaMedicos();
    })();
}

void TFiltroData::carregaConvenios()
{
    TSGBD* s = SGBD();
    db::Query q(s ? s->Fatura : nullptr, s ? s->TransFatura : nullptr);
    // The order by code matters: it puts the lowest code first and the highest last, and
    // w_TodosConveniosClick uses these two as the ends of the full range.
    q.setSql(QStringLiteral("SELECT CONVENIO, A_NOME FROM CONVENIO ORDER BY CONVENIO"));
    q.open();
    w_Convenio1->clear();
    w_Convenio2->clear();
    for (; !q.eof(); q.next()) {
        const int codigo = receita::campoInteiro(&q, "CONVENIO");
        w_Convenio1->addItem(receita::campo(&q, "A_NOME"), codigo);
        w_Convenio2->addItem(receita::campo(&q, "A_NOME"), codigo);
    }
}

void TFiltroData::carregaMedicos(int codigo)
{
    QStringList sql{QStringLiteral("select CODIGO, A_NOME from USUARIOS"), QStringLiteral("WHERE MEDICO IS NOT NULL"),
                    QStringLiteral("ORDER BY A_NOME")};
    // The code replaces the MEDICO condition instead of adding to it: 42 gives "WHERE CODIGO =
    // 42", so a user chosen by F1 is listed even without a linked professional.
    if (codigo > 0) sql[1] = QStringLiteral("WHERE CODIGO = ") + QString::number(codigo);
    filtroDataLista(w_Medico1, sql, "CODIGO", "A_NOME");
}

void TFiltroData::carregaMatMed()
{
    filtroDataLista(w_matmed,
                    {QStringLiteral("select codigomm, a_nome from matmed"),
                     QStringLiteral("where a_ativo <> 'N' or   a_ativo <> ''  and a_codamb  <> '99999999'"), QStringLiteral("order by a_nome")},
                    "CODIGOMM", "A_NOME");
}

void TFiltroData::w_IntervaloChange()
{
    // The period is known by its position in the list, not by its text, so reordering the items
    // changes which dates they give.
    w_Data1->setDate(core::DataInicialPeriodo(w_Intervalo->currentIndex()));
    w_Data2->setDate(core::DataFinalPeriodo(w_Intervalo->currentIndex()));
}

// Disabling the field keeps its text; Filtro does not read it while the box is ticked.
void TFiltroData::w_TodosMedicosClick()
{
    const bool todos = w_TodosMedicos->isChecked();
    x_med1->setEnabled(!todos);
    w_Medico1->setEnabled(!todos);
}

void TFiltroData::cbmatmedClick()
{
    const bool todos = cbmatmed->isChecked();
    edmatmed->setEnabled(!todos);
    w_matmed->setEnabled(!todos);
}

void TFiltroData::w_TodosConveniosClick()
{
    const bool todos = w_TodosConvenios->isChecked();
    for (QWidget* w : {static_cast<QWidget*>(w_Convenio1), static_cast<QWidget*>(w_Convenio2), static_cast<QWidget*>(edConvenio1),
                       static_cast<QWidget*>(edConvenio2)})
        w->setEnabled(!todos);
    // Ticking the box also writes the full range into the fields: with insurers 1, 5 and 9 they
    // show 1 and 9. With no insurers both indexes are -1 and the fields become empty. Unticking
    // keeps these values as a starting point.
    if (todos) {
        w_Convenio1->setCurrentIndex(w_Convenio1->count() > 0 ? 0 : -1);
        w_Convenio2->setCurrentIndex(w_Convenio2->count() - 1);
        edConvenio1->setText(w_Convenio1->currentData().toString());
        edConvenio2->setText(w_Convenio2->currentData().toString());
    }
}

void TFiltroData::codigoSaiu(QLineEdit* ed, QComboBox* lista)
{
    if (ed->text().trimmed().isEmpty()) return;
    int codigo = 0;
    if (!filtroDataCodigo(ed, codigo)) return;
    const int i = lista->findData(codigo);
    // A code that is not in the list leaves the list where it was, while the field keeps the typed
    // number, which is the one the report receives.
    if (i >= 0) lista->setCurrentIndex(i);
}

bool TFiltroData::eventFilter(QObject* alvo, QEvent* e)
{
    if (e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_F1 &&
        (alvo == x_med1 || alvo == edmatmed || alvo == edConvenio1 || alvo == edConvenio2)) {
        ui::guarded([this, alvo] {
            TConsulta* c = Consulta();
            if (!c) return;
            // The cast relies on the test above, which lets through only the four line edits.
            QLineEdit* ed = static_cast<QLineEdit*>(alvo);
            int codigo = 0;
            if (alvo == x_med1) {
                if (c->ShowUsuario() != TConsulta::Escolheu) return;
                codigo = c->CodigoUser();
                // The list then holds the chosen user only.
                if (codigo > 0) carregaMedicos(codigo);
                if (codigo > 0) w_Medico1->setCurrentIndex(0);
            } else if (alvo == edmatmed) {
                if (c->ShowMatMed2() != TConsulta::Escolheu) return;
                codigo = c->inteiro(QStringLiteral("CodigoMM2"));
            } else {
                if (c->ShowConvenio() != TConsulta::Escolheu) return;
                codigo = c->CodigoConv();
            }
            // Zero counts as no choice and leaves the field as it was.
            if (codigo == 0) return;
            ed->setText(QString::number(codigo));
            codigoSaiu(ed, alvo == x_med1 ? w_Medico1 : alvo == edmatmed ? w_matmed : alvo == edConvenio1 ? w_Convenio1 : w_Convenio2);
        })();
        // F1 is consumed even when the lookup is cancelled, so it does not travel on to the
        // dialog.
        return true;
    }
    return QDialog::eventFilter(alvo, e);
}

bool TFiltroData::Filtro(relccih::Filtro& f) const
{
    f.data1 = w_Data1->date();
    f.data2 = w_Data2->date();
    f.tipoRelatorio = TipoRelatorio->isChecked();
    // 1 groups by physician, 2 by antibiotic and 0 by date; 0 is also the result when none of the
    // buttons is checked.
    f.grupo = GrupoPorMedico->isChecked() ? 1 : GrupoPorAntibiotico->isChecked() ? 2 : 0;
    f.todosMatMed = cbmatmed->isChecked();
    f.todosMedicos = w_TodosMedicos->isChecked();
    f.todosConvenios = w_TodosConvenios->isChecked();
    // The checks stop at the first bad code, so the user gets one message at a time. `f` is then
    // only partly filled and must not be used. A code whose "all" box is ticked is not checked,
    // whatever its field holds.
    if (!f.todosMatMed && !filtroDataCodigo(edmatmed, f.matmed)) return false;
    if (!f.todosMedicos && !filtroDataCodigo(x_med1, f.medico)) return false;
    if (!f.todosConvenios && (!filtroDataCodigo(edConvenio1, f.convenio1) || !filtroDataCodigo(edConvenio2, f.convenio2))) return false;
    return true;
}

void TFiltroData::BotaoRelatorioClick(int tag)
{
    relccih::Filtro f;
    if (!Filtro(f)) return;
    // The parameter is asked for at each click, and any value other than "S", including an empty
    // one, leads to TRel_CCIH. A kept report is prepared again with the new filter before each
    // output.
    if (LeParametro(QStringLiteral("CCIH2")) == QLatin1String("S")) {
        if (!m_rel2) m_rel2 = std::make_unique<TRel_CCIH2>();
        m_rel2->Prepara(f);
        tag == 1 ? m_rel2->Print() : m_rel2->Preview();
    } else {
        if (!m_rel) m_rel = std::make_unique<TRel_CCIH>();
        m_rel->Prepara(f);
        tag == 1 ? m_rel->Print() : m_rel->Preview();
    }
}
