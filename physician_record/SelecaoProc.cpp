/*
 * Offers a fixed list of procedure kinds as radio buttons and turns the chosen text into the WHERE
 * line that selects the requests. An option's first letter is its code: it goes into the button's
 * name and, for most kinds, into the filter. A button's id is its position in the dialog's own
 * list, and escolha and setEscolha use that to go between button and text. TSelecaoProc shows the
 * same dialog over another list, while FiltroPedidosSUS accepts the texts of the base list.
 */
#include "physician_record/SelecaoProc.h"

#include <QtWidgets/QButtonGroup>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QVBoxLayout>

#include "ui_SelecaoProc.h"

const QStringList& TSelecaoProc1::opcoes()
{
    static const QStringList lista{QStringLiteral("B-Consultas Especialista"), QStringLiteral("C-Procedimentos Especiais"),
                                   QStringLiteral("E-Exame Laboratório"),      QStringLiteral("H-Honorário Médico"),
                                   QStringLiteral("M-Mamografia"),             QStringLiteral("N-Nebulização"),
                                   QStringLiteral("O-Hemoterapia"),            QStringLiteral("P-Exames Especiais"),
                                   QStringLiteral("Q-Tomografia/Resonância"),  QStringLiteral("R-Raio-X"),
                                   QStringLiteral("S-Fisioterapia"),           QStringLiteral("U-Ultrasom"),
                                   QStringLiteral("Z-ECG")};
    return lista;
}

QString FiltroPedidosSUS(const QString& escolha)
{
    // Only the list's own letters reach the text of the statement.
    if (!TSelecaoProc1::opcoes().contains(escolha)) return {};
    // The ECG option stands for one procedure code, so it filters on A_CODAMB. The other letters
    // are service kinds: "R-Raio-X" ends in A_TIPO='R'.
    if (escolha.startsWith(u'Z')) return QStringLiteral("WHERE CPS6.CODIGOCPS6=:CODIGOCPS AND SERVICOS.A_CODAMB='11020036'");
    return QStringLiteral("WHERE CPS6.CODIGOCPS6=:CODIGOCPS AND SERVICOS.A_TIPO='") + escolha.left(1) + u'\'';
}

TSelecaoProc1::TSelecaoProc1(QWidget* parent) : TSelecaoProc1(opcoes(), parent) {}

// The list is kept in m_opcoes, so button ids stay valid positions in it. It must hold at least
// one option, because the first button is checked without a test.
TSelecaoProc1::TSelecaoProc1(const QStringList& opcoes, QWidget* parent)
    : QDialog(parent), m_ui(std::make_unique<Ui::TSelecaoProc1>()), m_opcoes(opcoes)
{
    m_ui->setupUi(this);
    m_grupo = new QButtonGroup(this);
    int i = 0;
    for (const QString& o : m_opcoes) {
        auto* b = new QRadioButton(o, m_ui->RadioGroup1);
        b->setObjectName(QStringLiteral("Tipo") + o.left(1));
        m_ui->layoutTipos->addWidget(b);
        m_grupo->addButton(b, i++);
    }
    m_grupo->button(0)->setChecked(true);
    connect(m_ui->Botoes, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(m_ui->Botoes, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

TSelecaoProc1::~TSelecaoProc1() = default;

QString TSelecaoProc1::escolha() const
{
    // checkedId() is -1 when no button is checked, which reads as an empty text.
    const int i = m_grupo->checkedId();
    return i >= 0 ? m_opcoes.at(i) : QString();
}

void TSelecaoProc1::setEscolha(const QString& opcao)
{
    // A text that is not in this dialog's list gives -1 and leaves the present choice as it is.
    const int i = m_opcoes.indexOf(opcao);
    if (i >= 0) m_grupo->button(i)->setChecked(true);
}

const QStringList& TSelecaoProc::opcoesExames()
{
    static const QStringList lista{QStringLiteral("T-Todos"),
                                   QStringLiteral("A-Aparelhos Especiais"),
                                   QStringLiteral("B-Consultas Especialista"),
                                   QStringLiteral("C-Procedimentos Especiais"),
                                   QStringLiteral("E-Exame Laboratório"),
                                   QStringLiteral("H-Honorário Médico"),
                                   QStringLiteral("M-Mamografia"),
                                   QStringLiteral("N-Nebulização"),
                                   QStringLiteral("O-Hemoterapia"),
                                   QStringLiteral("P-Exames Especiais"),
                                   QStringLiteral("Q-Tomografia/Resonância"),
                                   QStringLiteral("R-Raio-X"),
                                   QStringLiteral("S-Fisioterapia"),
                                   QStringLiteral("U-Ultrasom")};
    return lista;
}

TSelecaoProc::TSelecaoProc(QWidget* parent) : TSelecaoProc1(opcoesExames(), parent) { setObjectName(QStringLiteral("TSelecaoProc")); }
