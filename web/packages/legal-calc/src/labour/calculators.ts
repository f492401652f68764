export type LabourCalculatorKey = 'severance' | 'overtime' | 'double-wage' | 'annual-leave' | 'non-compete' | 'disability';

export interface LabourCalculatorSpec {
  key: LabourCalculatorKey;
  name: string;
  basis: string; // the legal explanation shown with the result
}

/** The statutory average of paid days in a month. */
export const PAY_DAYS_PER_MONTH = 21.75;
export const WORK_HOURS_PER_DAY = 8;

export const labourCalculators: readonly LabourCalculatorSpec[] = [
  {
    key: 'severance',
    name: '经济补偿金',
    basis:
      '依据《劳动合同法》第四十七条：按劳动者在本单位工作年限，每满一年支付一个月工资；六个月以上不满一年的按一年计算，不满六个月的支付半个月工资。月工资指解除或终止前十二个月的平均工资，高于当地上年度职工月平均工资三倍的，按三倍支付且年限最高不超过十二年。第四十条情形未提前三十日书面通知的另付一个月工资（N+1），《实施条例》第二十条规定该一个月按上一个月的工资标准确定，本工具以月平均工资近似、不受三倍封顶；违法解除按第八十七条支付二倍经济补偿（2N）。2008 年 1 月 1 日前的工龄按当时规定分段计算，本工具未分段。',
  },
  {
    key: 'overtime',
    name: '加班工资',
    basis:
      '依据《劳动法》第四十四条与《关于职工全年月平均工作时间和工资折算问题的通知》：月计薪天数 21.75 天，小时工资 = 月工资 ÷ 21.75 ÷ 8；工作日延长工作时间按 150%、休息日加班未安排补休按 200%、法定节假日按 300% 支付。计算基数按劳动合同约定的工资标准，有地方规定的从其规定。',
  },
  {
    key: 'double-wage',
    name: '未签合同二倍工资',
    basis:
      '依据《劳动合同法》第八十二条、《实施条例》第六条、第七条：用人单位自用工之日起超过一个月不满一年未订立书面劳动合同的，应向劳动者每月支付二倍工资，起算自用工之日起满一个月的次日，止于补订书面劳动合同的前一日，最长至满一年的前一日（共 11 个月）；满一年仍未订立的视为已订立无固定期限劳动合同。本工具算的是差额（额外一倍）部分，不足月按当月日历天数折算。仲裁时效一年、逐月起算，请结合主张时间核对。',
  },
  {
    key: 'annual-leave',
    name: '未休年休假工资',
    basis:
      '依据《职工带薪年休假条例》第三条、第五条与《企业职工带薪年休假实施办法》第五条、第十条、第十二条：累计工作满 1 年不满 10 年 5 天、满 10 年不满 20 年 10 天、满 20 年 15 天；当年新进或离职按在本单位的日历天数 ÷ 365 折算、不足 1 整天的部分不享受；应休未休天数按日工资收入的 300% 支付，其中包含正常工作期间的工资，本工具只算需另行支付的 200%。日工资 = 月工资 ÷ 21.75。',
  },
  {
    key: 'non-compete',
    name: '竞业限制补偿',
    basis:
      '依据《劳动合同法》第二十三条、第二十四条与法释〔2020〕26 号第三十六条：竞业限制期限不得超过二年；双方约定了竞业限制但未约定补偿的，劳动者履行义务后可按解除或终止前十二个月平均工资的 30% 按月要求补偿，该 30% 低于劳动合同履行地最低工资标准的按最低工资标准支付。有约定的以约定为准。',
  },
  {
    key: 'disability',
    name: '工伤一次性伤残补助金',
    basis:
      '依据《工伤保险条例》第三十五条至第三十七条：一至十级一次性伤残补助金分别为 27、25、23、21、18、16、13、11、9、7 个月本人工资；一至四级另按月发伤残津贴 90% / 85% / 80% / 75%，五至六级难以安排工作的 70% / 60%。本人工资指受伤前十二个月平均月缴费工资，高于统筹地区职工平均工资 300% 的按 300%、低于 60% 的按 60% 计算（第六十四条）。五至十级解除劳动关系时的一次性工伤医疗补助金与伤残就业补助金由各省规定，本工具未含。',
  },
];

export function findLabourCalculator(key: string): LabourCalculatorSpec | null {
  return labourCalculators.find((calculator) => calculator.key === key) ?? null;
}
