#include "attendance/FormBarraCodigoAmb.h"

#include <QtCore/QEvent>
#include <QtCore/QObject>
#include <QtCore/QVariant>
#include <QtGui/QFontDatabase>
#include <QtGui/QKeyEvent>
#include <QtGui/QShowEvent>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <functional>

#include "attendance/Cad_CPS.h"
#include "core/Formatacao.h"
#include "data/CamposRegra.h"
#include "data/DadosAtendimento.h"
#include "data/DadosConta.h"
#include "data/U_SGBD.h"
#include "platform/db/DataSet.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/DBControls.h"
#include "platform/ui/ErrorHandler.h"
#include "ui_FormBarraCodigoAmb.h"

namespace {

// Takes Scroll Lock from the procedure grid (and from a cell editor in it,
// whose unhandled keys reach the grid's viewport).
class BarraCodigoTecla : public QObject {
public:
    BarraCodigoTecla(QObject* dono, std::function<void()> fn) : QObject(dono), m_fn(std::move(fn)) {}
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_ScrollLock) {
            ui::runGuarded(m_fn);
            return true;
        }
        return QObject::eventFilter(o, e);
    }

private:
    std::function<void()> m_fn;
};

}  // namespace

TFormBarraCodigoAmb::TFormBarraCodigoAmb(QWidget* dono) : QDialog(dono), m_ui(std::make_unique<Ui::FormBarraCodigoAmb>())
{
    m_ui->setupUi(this);
    setObjectName(QStringLiteral("FormBarraCodigoAmb"));
    EditCodBarra = m_ui->EditCodBarra;
    MemoProc = m_ui->MemoProc;
    BitBtn1 = m_ui->BitBtn1;
    BitBtn2 = m_ui->BitBtn2;
    // The list's columns line up only in a fixed-width font.
    MemoProc->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    m_ui->Label2->setFont(MemoProc->font());
    connect(BitBtn1, &QPushButton::clicked, this, &QDialog::accept);
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
    // A scanner types the ten characters and Enter: the tenth character
    // already finds the procedure; leaving the field looks up what is there.
    connect(EditCodBarra, &QLineEdit::textChanged, this, [this] {
        if (EditCodBarra->text().size() == 10) ui::runGuarded([this] { EditCodBarraChange(); });
    });
    connect(EditCodBarra, &QLineEdit::editingFinished, this, [this] { ui::runGuarded([this] { EditCodBarraChange(); }); });
}

TFormBarraCodigoAmb::~TFormBarraCodigoAmb() = default;

int TFormBarraCodigoAmb::ShowModalParts()
{
    MemoProc->clear();
    EditCodBarra->clear();
    EditCodBarra->setFocus();
    return exec();
}

QStringList TFormBarraCodigoAmb::linhas() const
{
    QStringList l;
    for (const QString& t : MemoProc->toPlainText().split(QLatin1Char('\n')))
        if (!t.trimmed().isEmpty()) l << t;
    return l;
}

void TFormBarraCodigoAmb::EditCodBarraChange()
{
    const QString texto = EditCodBarra->text();
    if (texto.size() != 10) return;
    db::Query tabela;
    NaPrincipal(tabela);
    tabela.setSql(QStringLiteral("SELECT TABCBHPM, TABHON FROM CONVENIO WHERE CONVENIO = :CONVENIO"));
    tabela.setParam(QStringLiteral("CONVENIO"), m_convenio);
    tabela.open();
    const int cbhpm = tabela.eof() ? 0 : regra::inteiro(&tabela, "TABCBHPM");
    const int tab = cbhpm != 0 ? cbhpm : (tabela.eof() ? 0 : regra::inteiro(&tabela, "TABHON"));

    db::Query q;
    NaPrincipal(q);
    q.setSql(QStringLiteral("SELECT FIRST 1 CODIGOSERV, GRUPOSUS, A_CODAMB, A_NOME FROM SERVICOS "
                            "WHERE TABELA = :TABELA AND GRUPOSUS = :GRUPOSUS AND A_CODAMB = :CODAMB"));
    q.setParam(QStringLiteral("TABELA"), tab);
    q.setParam(QStringLiteral("GRUPOSUS"), texto.left(2));
    q.setParam(QStringLiteral("CODAMB"), texto.mid(2, 8));
    q.open();
    if (q.eof()) return;   // the text stays for correction
    m_codigoServ = regra::inteiro(&q, "CODIGOSERV");
    MemoProc->appendPlainText(barracodigo::linha(m_codigoServ, regra::tx(&q, "GRUPOSUS"), regra::tx(&q, "A_CODAMB"), regra::tx(&q, "A_NOME")));
    EditCodBarra->clear();
    EditCodBarra->setFocus();
}

QString barracodigo::linha(int codigoServ, const QString& grupo, const QString& codigo, const QString& nome)
{
    const QString g = grupo.trimmed();
    const QString c = codigo.trimmed();
    const QString procedimento = (!g.isEmpty() && !c.isEmpty()) ? g + c : (g.isEmpty() ? c : QString());
    return core::PreencheZerosInteiro(codigoServ, 10) + QStringLiteral(" - ") + core::CompletaEspacos(procedimento, 10) +
           QStringLiteral(" - ") + core::CompletaEspacos(nome.left(40), 40);
}

int barracodigo::lancaLinhas(db::DataSet* linhas, const QStringList& lista)
{
    if (!linhas || lista.isEmpty()) return 0;
    if (!linhas->active()) linhas->open();
    // The listed procedures go in together or not at all.
    db::TransactionUnit juntos(SGBD()->TransFatura);
    int lancadas = 0;
    try {
        for (const QString& l : lista) {
            if (linhas->state() == db::State::Browse) linhas->append();
            linhas->fieldByName(QStringLiteral("CODIGOSERV"))->setValue(l.left(10).toInt());
            linhas->fieldByName(QStringLiteral("GRUPOSUS"))->setValue(l.mid(13, 2));
            linhas->fieldByName(QStringLiteral("CODIGOAMB"))->setValue(l.mid(15, 8).trimmed());
            linhas->post();
            ++lancadas;
        }
        juntos.store();
    } catch (...) {
        if (linhas->state() != db::State::Browse) linhas->cancel();
        // The unit gave the posted lines back: the grid must not keep showing them.
        linhas->close();
        linhas->open();
        throw;
    }
    return lancadas;
}

void barracodigo::Liga(TCad_CPS* janela)
{
    auto* grade = janela->findChild<ui::DBGrid*>(QStringLiteral("GridProcedimento"));
    if (!grade) return;
    auto* filtro = new BarraCodigoTecla(janela, [janela] {
        auto* dialogo = janela->findChild<TFormBarraCodigoAmb*>(QStringLiteral("FormBarraCodigoAmb"));
        if (!dialogo) dialogo = new TFormBarraCodigoAmb(janela);
        db::DataSet* cab = DadosAtendimento()->CPS1;
        dialogo->setConvenio(cab && cab->active() ? regra::inteiro(cab, "CONVENIO") : 0);
        if (dialogo->ShowModalParts() != QDialog::Accepted) return;
        lancaLinhas(DadosConta()->CPS2, dialogo->linhas());
    });
    grade->installEventFilter(filtro);
    grade->viewport()->installEventFilter(filtro);
}
