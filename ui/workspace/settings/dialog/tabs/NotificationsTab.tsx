import { Row, Section, Switch } from '../../../widgets/controls';
import type { TabProps } from './tabProps';

const switches = [
  { key: 'enabled', label: '启用系统通知', hint: '显示桌面通知' },
  { key: 'onGenerationComplete', label: '生成完成通知', hint: 'AI图片生成完成时提示' },
  { key: 'onError', label: '错误警告', hint: '显示错误和警告提示' },
  { key: 'onProgress', label: '进度通知', hint: '显示任务进度更新' },
  { key: 'playSound', label: '播放提示音', hint: '生成完成时播放声音' },
] as const;

export function NotificationsTab({ settings, update }: TabProps) {
  const notifications = settings.notifications;
  return (
    <Section title="通知设置">
      {switches.map((item) => (
        <Row key={item.key} label={item.label} hint={item.hint}>
          <Switch
            label={item.label}
            checked={notifications[item.key] === true}
            onChange={(value) => update('notifications', { ...notifications, [item.key]: value })}
          />
        </Row>
      ))}
    </Section>
  );
}
