/*
 * Lays out the receipt of a privately paid attendance and the travel aid receipt, and runs the
 * dialog that asks for the payer and the purpose. The dialog's screen and printer buttons copy its
 * inputs into a TRelRecibo, whose Prepara joins them with the current CPS1 record into a document
 * to show or print. The attendance, patient, insurer and user come from shared queries that are
 * read where they stand, so the right records must be current before a receipt is requested.
 * Wording and the choice of company sit in the recibo functions, apart from the drawing.
 */
#include "prints/ReciboParticular.h"

#include <QtCore/QDateTime>
#include <QtCore/QLocale>
#include <QtCore/QStringList>
#include <QtCore/QTime>
#include <QtCore/QVariant>
#include <algorithm>
#include <vector>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>

#include "core/Datas.h"
#include "core/Formatacao.h"
#include "data/Arquivos.h"
#include "data/ArquivosValores.h"
#include "data/DadosAtendimento.h"
#include "data/DadosConvenios.h"
#include "data/DadosPacientes.h"
#include "data/DadosUsuarios.h"
#include "data/Parametros.h"
#include "data/U_SGBD.h"
#include "lookups/ImprimeSQL.h"
#include "platform/db/ColumnText.h"
#include "platform/db/DataSet.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/os/IniFile.h"
#include "platform/report/Band.h"
#include "platform/report/Item.h"
#include "platform/report/Preview.h"
#include "platform/report/Render.h"
#include "platform/report/Report.h"
#include "platform/ui/ErrorHandler.h"
#include "platform/ui/Messages.h"
#include "prints/CamposImpressao.h"
#include "ui_ImpReciboParticular.h"

namespace {

using namespace report;

QString reciboCampo(db::Query* q, const char* nome) { return impressao::texto(q, nome); }

// Gives 0.0 when the query is missing, closed or empty, or when the column is absent or null, so a
// receipt without a net amount is laid out for zero instead of failing.
double reciboValor(db::Query* q, const char* nome)
{
    db::Field* f = q && q->active() && !q->isEmpty() ? q->findField(QLatin1String(nome)) : nullptr;
    return f && !f->isNull() ? f->asFloat() : 0.0;
}

// The Brazilian locale is fixed here, so the workstation's settings don't change the amount:
// 1234.5 reads "1.234,50".
QString reciboMoeda(double v) { return QLocale(QLocale::Portuguese, QLocale::Brazil).toString(v, 'f', 2); }

relsql::Empresa reciboEmpresa(int codigo = 0)
{
    // A positive code wins; otherwise the company is the one in the workstation's user settings,
    // and without a settings file the code passed on is empty.
    const QString empresa = codigo > 0 ? QString::number(codigo)
                            : Arquivos::IniUsuario ? Arquivos::IniUsuario->readString(QStringLiteral("main"), QStringLiteral("empresa"))
                                                   : QString();
    return relsql::leEmpresa(*SGBD()->Fatura, *SGBD()->TransFatura, empresa);
}

// The logged-in user's name under the signature line.
QString reciboUsuario()
{
    db::Query* v = DadosUsuarios()->Vendedor;
    const QString apelido = reciboCampo(v, "APELIDO");
    // The nickname is preferred, and the full name stands in when there is none.
    return apelido.isEmpty() ? reciboCampo(v, "A_NOME") : apelido;
}

}  // namespace

namespace recibo {

QString Texto(const QString& nome, double valor, const QString& extenso, const QString& referente)
{
    return QStringLiteral("Recebemos de ") + nome + QStringLiteral(", a importância de R$ ") + reciboMoeda(valor) + QStringLiteral(" (") + extenso +
           QStringLiteral("), ") + referente + QStringLiteral(".");
}

// Both lists hold three labels in sheet order, since Prepara picks them by the index of the copy.
// The two-copy sheet prints none of them.
QStringList RotulosVias(bool identifica)
{
    if (identifica) return {QStringLiteral("1a. Via - Cliente"), QStringLiteral("2a. Via - Médico"), QStringLiteral("3a. Via - Caixa")};
    return {QStringLiteral("1a. Via"), QStringLiteral("2a. Via"), QStringLiteral("3a. Via")};
}

QString LocalDataAtendimento(const QString& cidade, const QDateTime& data)
{
    // Without a valid date the line keeps the city and the comma, leaving room to write the date
    // by hand.
    if (!data.isValid()) return cidade + QStringLiteral(", ");
    QString texto = data.date().toString(QStringLiteral("dd/MM/yyyy"));
    // Midnight stands for a date stored without a time. A date with 14:30 ends in "14:30:00", one
    // with 00:00 ends at the year.
    if (data.time() != QTime(0, 0)) texto += u' ' + data.time().toString(QStringLiteral("hh:mm:ss"));
    return cidade + QStringLiteral(", ") + texto;
}

// The installation names its two institutions in the company's parameters;
// without them the headings read as the check boxes do.
QString TituloAmbulatorio()
{
    // Trimming makes a parameter of spaces alone count as not set.
    const QString nome = LeParametro(QStringLiteral("TituloReciboAmbulatorio")).trimmed();
    return nome.isEmpty() ? QStringLiteral("AMBULATÓRIO") : nome;
}

QString TituloCardio()
{
    const QString nome = LeParametro(QStringLiteral("TituloReciboCardio")).trimmed();
    return nome.isEmpty() ? QStringLiteral("CARDIOLOGIA") : nome;
}

int EmpresaDoConvenio(const QVariant& empresaConvenio, int convenio, const QString& principal)
{
    // The null test must come before toInt, which would turn a null into 0 and start the search by
    // service range meant for insurers with a company of 0 or less.
    if (empresaConvenio.isNull()) return 0;
    const int empresa = empresaConvenio.toInt();
    if (empresa >= 1) return empresa;
    db::Query q;
    NaPrincipal(q);
    // Reached only with a company of 0 or less. The principal procedure is compared with both ends
    // of the range, ends included, and ranges without a company of their own are passed over. An
    // insurer with company 3 returns 3 above without any query.
    q.setSql(QStringLiteral("SELECT FIRST 1 EMPRESA FROM SERVCONVENIO WHERE EMPRESA > 0 AND CONVENIO = :CONVENIO "
                            "AND CODIGOAMB1 <= :PRINCIPAL AND CODIGOAMB2 >= :PRINCIPAL"));
    q.setParam(QStringLiteral("CONVENIO"), convenio);
    q.setParam(QStringLiteral("PRINCIPAL"), principal);
    q.open();
    return q.isEmpty() ? 0 : q.field(0)->asInteger();
}

}  // namespace recibo

// ---------------------------------------------------------------- TRelRecibo

Document TRelRecibo::Prepara()
{
    db::Query* cps1 = DadosAtendimento()->CPS1;
    const double valor = reciboValor(cps1, "LIQUIDO");
    importancia = core::ValorExtenso(QStringLiteral("REAL"), QStringLiteral("REAIS"), valor);
    // A payer of spaces alone counts as not given. The name has to be taken before the member is
    // cleared below.
    const QString nome = NomePaciente.trimmed().isEmpty() ? reciboCampo(cps1, "A_NOME") : NomePaciente.trimmed();
    // The payer named once: the next receipt names the patient unless a holder is given again.
    NomePaciente.clear();
    const relsql::Empresa empresa = reciboEmpresa(Empresa);
    const QString texto = recibo::Texto(nome, valor, importancia, referente.trimmed());
    // With no current attendance the date stays invalid, which LocalDataAtendimento accepts.
    const QDateTime atendimento = cps1 && cps1->active() && !cps1->isEmpty() ? cps1->fieldByName(QStringLiteral("A_DATAFAT"))->asDateTime() : QDateTime();
    const QString local = recibo::LocalDataAtendimento(empresa.cidade, atendimento);
    // The sheet has two forms only: 3 or more gives three copies, and a smaller number, even 1,
    // gives two.
    const bool tres = vias >= 3;
    const QString assinatura =
        !tres && LeParametro(QStringLiteral("ReciboCNPJ")) == QLatin1String("S") ? empresa.razaoSocial : reciboUsuario();
    const QStringList rotulos = recibo::RotulosVias(LeParametro(QStringLiteral("IdentifViaRecibo")) == QLatin1String("S"));

    auto r = std::make_unique<Report>();
    r->title = QStringLiteral("Recibo");
    r->setPage(Paper::A4, Orientation::Portrait, tres ? Margins{8, 10, 14, 13} : Margins{12, 10, 14, 15});
    const double L = r->page().bodyWidth();
    const Font f(QStringLiteral("Arial"), 10);
    const Font t(QStringLiteral("Arial"), 16, true);
    const Font caixa(QStringLiteral("Arial"), 12, true);
    // The copies of the receipt, one below the other on the sheet.
    const double altura = tres ? 88 : 134;
    std::vector<Band*> copias{&r->addBand(BandType::Title, altura)};
    while (int(copias.size()) < (tres ? 3 : 2)) copias.push_back(&copias.back()->addChild(altura));
    for (size_t i = 0; i < copias.size(); ++i) {
        Band& b = *copias[i];
        if (TituloAlternativo.isEmpty())
            relsql::cabecalhoEmpresa(b, L, empresa, QStringLiteral("E-mail..:"));
        else
            b.addLabel(0, 6, L, 9, TituloAlternativo, Font(QStringLiteral("Arial"), 16, true)).setAlign(Align::Center);
        // Three copies share the sheet: the same elements, closer together.
        const double y = relsql::kAlturaCabecalhoEmpresa + (tres ? 0 : 1);
        b.addShape(0, y, L, 1, ShapeType::HorizontalLine, 0.5);
        b.addLabel(0, y + (tres ? 1 : 2), 90, 4, QStringLiteral("Impresso em- Data/Horário: ") + QDateTime::currentDateTime().toString(QStringLiteral("dd/MM/yyyy hh:mm")),
                   Font(QStringLiteral("Arial"), 8));
        if (tres) b.addLabel(L - 50, y + 1, 50, 4, rotulos.value(int(i)), Font(QStringLiteral("Arial"), 8, true)).setAlign(Align::Right);
        b.addLabel(0, y + (tres ? 4 : 8), L, tres ? 7 : 8, QStringLiteral("R  E  C  I  B  O"), t).setAlign(Align::Center).setColor(QColor(0, 0, 128));
        const double yc = y + (tres ? 12 : 18);
        b.addLabel(0, yc, 45, 4, QStringLiteral("Nº"), Font(QStringLiteral("Arial"), 8));
        b.addLabel(0, yc + 4, 45, 7, reciboCampo(cps1, "A_GUIA"), caixa).setFrame(Frame::box());
        b.addLabel(L / 2 - 25, yc, 50, 4, QStringLiteral("Prontuário"), Font(QStringLiteral("Arial"), 8));
        b.addLabel(L / 2 - 25, yc + 4, 50, 7, reciboCampo(cps1, "CODIGOCPS"), caixa).setFrame(Frame::box());
        b.addLabel(L - 50, yc, 50, 4, QStringLiteral("Valor"), Font(QStringLiteral("Arial"), 8));
        b.addLabel(L - 50, yc + 4, 50, 7, QStringLiteral("R$ ") + reciboMoeda(valor), caixa).setFrame(Frame::box()).setAlign(Align::Right);
        // The text has 12 or 18 of height and starts 13 below yc, so it ends at yc + 25 or yc +
        // 31, just above the place-and-date line at yc + 26 or yc + 34. Enlarging it means moving
        // yl as well.
        b.addMemo(0, yc + 13, L, tres ? 12 : 18, texto).font = f;
        const double yl = yc + (tres ? 26 : 34);
        b.addLabel(L / 2, yl, L / 2, 5, local, f).setAlign(Align::Right);
        const double ya = yl + (tres ? 5 : 6);
        const double alto = tres ? 18 : 30;
        // Two boxes side by side with a gap of 4 between them; only the right one gets the
        // signature line and the name.
        b.addShape(0, ya, L / 2 - 2, alto, ShapeType::Rectangle);
        b.addShape(L / 2 + 2, ya, L / 2 - 2, alto, ShapeType::Rectangle);
        b.addShape(L / 2 + 10, ya + alto - 10, L / 2 - 18, 1, ShapeType::HorizontalLine);
        b.addLabel(L / 2 + 2, ya + alto - 8, L / 2 - 2, 5, assinatura, f).setAlign(Align::Center);
    }
    return r->layout();
}

// ---------------------------------------------------------------- TReciboSecretariaSaude

Document TReciboSecretariaSaude::Prepara()
{
    db::Query* cps1 = DadosAtendimento()->CPS1;
    db::Query* pac = DadosPacientes()->Paciente;
    const relsql::Empresa empresa = reciboEmpresa();
    auto r = std::make_unique<Report>();
    r->title = QStringLiteral("Recibo");
    r->setPage(Paper::A4, Orientation::Portrait, {10, 10, 10, 10});
    const double L = r->page().bodyWidth();
    const Font f(QStringLiteral("Arial"), 9);
    const Font t(QStringLiteral("Arial"), 9, true);
    Band& cab = r->addBand(BandType::PageHeader, relsql::kAlturaCabecalhoEmpresa + 10);
    relsql::cabecalhoEmpresa(cab, L, empresa, QStringLiteral("E-mail..:"));
    cab.addLabel(0, relsql::kAlturaCabecalhoEmpresa + 2, 60, 5, QStringLiteral("Atendimento: ") + reciboCampo(cps1, "CODIGOCPS"), t);
    cab.addLabel(L - 70, relsql::kAlturaCabecalhoEmpresa + 2, 70, 5,
                 QStringLiteral("Data/Hora: ") + QDateTime::currentDateTime().toString(QStringLiteral("dd/MM/yyyy hh:mm")), f)
        .setAlign(Align::Right);
    Band& det = r->addBand(BandType::Detail, 90);
    det.addLabel(0, 0, L, 5, QStringLiteral(" ") + QRLabel26 + QStringLiteral(" "), t).setFrame(Frame::box());
    // An absent patient or birth date gives an invalid date, and the age and birth lines then
    // print their captions alone.
    const QDate nasc = pac && pac->active() && !pac->isEmpty() ? pac->fieldByName(QStringLiteral("NASC"))->asDateTime().date() : QDate();
    const QStringList linhas{QStringLiteral("Nome: ") + reciboCampo(cps1, "A_NOME"),
                             QStringLiteral("Registro: ") + reciboCampo(cps1, "CODIGOPAC"),
                             QStringLiteral("Responsável: ") + reciboCampo(cps1, "RESPONSAVEL"),
                             QStringLiteral("Doc. Identidade: ") + reciboCampo(pac, "IDENTIDADE"),
                             QStringLiteral("Idade: ") + (nasc.isValid() ? core::IdadeExtenso(nasc, QDate::currentDate()) : QString()),
                             QStringLiteral("Nasc: ") + (nasc.isValid() ? nasc.toString(QStringLiteral("dd/MM/yyyy")) : QString()),
                             QStringLiteral("Telefone: ") + reciboCampo(pac, "TELEFONE"),
                             QStringLiteral("Endereço: ") + reciboCampo(pac, "ENDERECO")};
    // Eight lines in steps of 5 start at 7, so y leaves the loop at 47. The declaration then runs
    // from 51 to 81, inside the band's 90; each line added to the list moves it down by 5.
    double y = 7;
    for (const QString& l : linhas) {
        det.addLabel(2, y, L - 4, 4.5, l, f);
        y += 5;
    }
    // The amount is fixed text, in figures and in words, and doesn't come from the attendance; the
    // two must be changed together. The city is that of the company, and the place and date are
    // blanks filled in by hand.
    det.addMemo(0, y + 4, L, 30,
                QStringLiteral("Declaro que recebi da Prefeitura Municipal de ") + empresa.cidade +
                    QStringLiteral(" a importância de R$ 20,00 (VINTE REAIS), a título de ajuda de custo para deslocamento do paciente em "
                                   "Tratamento Fora do Domicílio (TFD).\r\r______________________, ____ de ______________ de ______"))
        .font = f;
    Band& rod = r->addBand(BandType::PageFooter, 6);
    rod.addLabel(0, 0, L / 2, 4, QStringLiteral("Atendente: ") + reciboUsuario(), Font(QStringLiteral("Arial"), 7));
    rod.addLabel(L / 2, 0, L / 2, 4, QStringLiteral("xReciboSecretariaSaude"), Font(QStringLiteral("Arial"), 7)).setAlign(Align::Right);
    return r->layout();
}

// ---------------------------------------------------------------- TImpReciboParticular

TImpReciboParticular::TImpReciboParticular(QWidget* parent) : QDialog(parent), ui(std::make_unique<Ui::ImpReciboParticular>())
{
    ui->setupUi(this);
    // The leading colons are needed: inside the class, ui means the member holding the form, not
    // the namespace of guarded.
    connect(ui->BitBtn1, &QPushButton::clicked, this, ::ui::guarded([this] { BitBtn1Click(false); }));
    connect(ui->BitBtn2, &QPushButton::clicked, this, ::ui::guarded([this] { BitBtn1Click(true); }));
    connect(ui->BitBtn4, &QPushButton::clicked, this, &QDialog::accept);
    connect(ui->rbPaciente, &QRadioButton::clicked, this, ::ui::guarded([this] { RadioGroup1Click(); }));
    connect(ui->rbTitular, &QRadioButton::clicked, this, ::ui::guarded([this] { RadioGroup1Click(); }));
    // At most one alternative heading.
    connect(ui->cbAmbulatorio, &QCheckBox::clicked, this, [this] { ui->cbCardio->setChecked(false); });
    connect(ui->cbCardio, &QCheckBox::clicked, this, [this] { ui->cbAmbulatorio->setChecked(false); });
    ui->cbAmbulatorio->setToolTip(QStringLiteral("Recibo: ") + recibo::TituloAmbulatorio());
    ui->cbCardio->setToolTip(QStringLiteral("Recibo: ") + recibo::TituloCardio());
}

// Runs at each showing, so a dialog that is kept and opened again asks for the heading parameter
// anew, unlike the tooltips, which are set once in the constructor.
void TImpReciboParticular::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    FormActivate();
}

void TImpReciboParticular::FormActivate()
{
    const bool alternativos = LeParametro(QStringLiteral("MudarTituloRecibo")) == QLatin1String("S");
    ui->cbAmbulatorio->setVisible(alternativos);
    ui->cbCardio->setVisible(alternativos);
    // Hidden, they head nothing.
    if (!alternativos) {
        ui->cbAmbulatorio->setChecked(false);
        ui->cbCardio->setChecked(false);
    }
}

// Defined here, where the generated form class is complete; the header only declares it, and
// unique_ptr can't delete an incomplete type.
TImpReciboParticular::~TImpReciboParticular() = default;

void TImpReciboParticular::RadioGroup1Click()
{
    TDados* d = Dados();
    if (ui->rbPaciente->isChecked()) {
        ui->w_Titular->setText(reciboCampo(DadosAtendimento()->CPS1, "A_NOME"));
        return;
    }
    // The patient of the attendance is set before SEGURADO is read from the patient record; in the
    // other order the edit could show the value of a patient chosen earlier.
    d->FixaPaciente(reciboCampo(DadosAtendimento()->CPS1, "CODIGOPAC"));
    ui->w_Titular->setText(reciboCampo(DadosPacientes()->Paciente, "SEGURADO"));
}

// Both buttons end here. The guide is numbered first because Prepara prints A_GUIA from CPS1, then
// the copies, company, payer and heading are settled, and only then is the receipt laid out and
// delivered.
void TImpReciboParticular::BitBtn1Click(bool impressora)
{
    // The receipt's number is the attendance's consultation guide.
    if (numeraGuia) numeraGuia();
    TRelRecibo rel;
    // The company's three-copy receipt keeps the current company; the
    // two-copy one is headed by the company of the attendance's insurer.
    if (LeParametro(QStringLiteral("ViasdoRecibo")) == QLatin1String("S")) {
        rel.vias = 3;
    } else {
        db::Query* convenio = DadosConvenios()->Convenio;
        // With no insurer open the value passed on is a null variant, for which EmpresaDoConvenio
        // returns 0, and the current company stays.
        db::Field* campo = convenio && convenio->active() && !convenio->isEmpty() ? convenio->findField(QStringLiteral("EMPRESA")) : nullptr;
        const int empresa = recibo::EmpresaDoConvenio(campo ? campo->value() : QVariant(),
                                                      convenio && convenio->active() && !convenio->isEmpty()
                                                          ? convenio->fieldByName(QStringLiteral("CONVENIO"))->asInteger()
                                                          : 0,
                                                      reciboCampo(DadosAtendimento()->CPS1, "PRINCIPAL"));
        if (empresa > 0) {
            // The switch comes before the headings and the signature parameters are read further
            // on, so it must not be moved below them.
            Dados()->MudaEmpresa(empresa);
            rel.Empresa = empresa;
        }
    }
    // With "Paciente" the receipt names the attendance's patient whatever the edit shows.
    if (ui->rbTitular->isChecked()) rel.NomePaciente = ui->w_Titular->text();
    rel.referente = ui->w_Referente->toPlainText();
    rel.TituloAlternativo = ui->cbAmbulatorio->isChecked() ? recibo::TituloAmbulatorio()
                            : ui->cbCardio->isChecked()    ? recibo::TituloCardio()
                                                           : QString();
    // The document is kept in the member before delivery, so it remains available afterwards. When
    // mostra is set it takes over both ways of delivery, and neither the printer nor the preview
    // below is used.
    Ultimo = rel.Prepara();
    if (mostra) {
        mostra(Ultimo, impressora);
        return;
    }
    if (impressora) {
        QString erro;
        if (!report::print(Ultimo, report::PrintOptions{}, &erro)) ::ui::error(QStringLiteral("Não foi possível imprimir.\r") + erro);
        return;
    }
    report::preview(Ultimo, this);
}
