// The dashboard's texts.
export const DASHBOARD_TITLE = '性能监控中心';
export const MONITORING = '监控中';
export const MONITOR_PAUSED = '已暂停';
export const PAUSE_MONITORING = '暂停监控';
export const START_MONITORING = '开始监控';
export const EXPORT_REPORT = '导出报告';
export const MARK_READ = '标记已读';
export const LATEST_ALERTS = '最新告警';
export const UNHANDLED = '条未处理';
export const ALERT_RECORDS = '告警记录';
export const ALL_READ = '全部已读';
export const CLEAR_ALL = '清除全部';
export const CLEAR_ALERTS_QUESTION = '确定要清除所有告警吗？';
export const NO_ALERTS = '暂无告警';
export const SYSTEM_OK = '系统运行正常';
export const ACKNOWLEDGED = '(已读)';
export const RUN_RECORDS = '工作流执行记录';
export const NO_RUNS = '暂无工作流执行记录';
export const BENCHMARKS = '性能基准';
export const CREATE_BENCHMARK = '创建基准';
export const BENCHMARK_NAME_PROMPT = '请输入基准名称:';
export const BENCHMARK_DESCRIPTION_PROMPT = '请输入基准描述:';
export const NO_BENCHMARKS = '暂无性能基准';
export const NO_BENCHMARKS_HINT = '点击上方按钮创建基准';
export const BASELINE = '基准';
export const BACKGROUND_TASKS = '后台任务';
export const NO_TASKS = '暂无后台任务';

const lookUp = (table: Record<string, string>, key: string, fallback: string) =>
  Object.prototype.hasOwnProperty.call(table, key) ? table[key] : fallback;

export const RUN_STATUS: Record<string, string> = { completed: '已完成', running: '执行中', failed: '失败', paused: '已暂停' };
export const runStatusText = (status: string) => lookUp(RUN_STATUS, status, '等待中');
export const TASK_STATUS: Record<string, string> = { queued: '队列中', running: '运行中', completed: '已完成', failed: '失败' };
export const taskStatusText = (status: string) => lookUp(TASK_STATUS, status, '已暂停');
export const PRIORITY_LOOK: Record<string, { text: string; className: string }> = {
  urgent: { text: '紧急', className: 'text-red-400' },
  high: { text: '高', className: 'text-orange-400' },
  normal: { text: '普通', className: 'text-blue-400' },
  low: { text: '低', className: 'text-[#A1A1AA]' },
};
export const TASK_TYPE: Record<string, string> = { workflow: '工作流', node: '节点', api: 'API 调用' };
export const taskTypeText = (type: string) => `${lookUp(TASK_TYPE, type, '其他')} 任务`;
